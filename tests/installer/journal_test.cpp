// The journal of an installer run, in the test process: a rollback undoes only what is still the
// run's own, runs into one target exclude each other, journals that no run of this prefix wrote
// are never undone, a script cannot write into the prefix's bookkeeping, and a failed run leaves
// nothing behind.
#include "installer/journal.h"

#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fcntl.h>
#include <csignal>
#include <fstream>
#include <functional>

#include "installer/installactions.h"
#include "package/setuppackage.h"
#include "platform/atomicfile.h"
#include "platform/registry.h"
#include "script/script_error.h"
#include "support/ansi.h"
#include "support/boxrecorder.h"
#include "support/filetree.h"
#include "support/temporaryhome.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::FileTree;
using testing::readFile;

// One installer run in the test process: its uninstall data, its actions and its journal.
struct ScriptRun {
    // The journal is declared after the actions and so does not exist yet when they are built; it
    // is handed over in the body, once all members are ready.
    ScriptRun(const TXML& package, MessageSink& messages) : actions(package, uninstall, messages) {
        actions.setJournal(&journal);
    }
    // Members are destroyed in reverse order, the journal before the actions, so the actions must
    // let go of it first. Nothing is committed or rolled back here, which lets a test stand in for
    // a killed run by simply leaving the scope.
    ~ScriptRun() { actions.setJournal(nullptr); }

    // Must stay declared before the actions, which receive it in their constructor.
    UninstallList uninstall;
    InstallActions actions;
    InstallJournal journal;
};

// A sandbox with a package of one file, "neu", and a run's helpers.
class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests address this file as "xml.binfiles.file[1].bin"; wherever it is installed, the
        // target reads "neu".
        package_.LoadFromBytes(encodeTree(makeSetupPackage("main() {}", {{"neu", std::string("neu")}})),
                               "test.nqsp");
    }

    static fs::path drive(const std::string& rest = "") {
        // Reads the prefix from the environment on each call, so the path belongs to the sandbox
        // in force at that moment. The variable must be set, since a path cannot be made from a
        // null pointer.
        return fs::path(std::getenv("NIRQ_PREFIX")) / "drive_c" / rest;
    }
    static std::optional<std::string> registryValue(const char* key, const char* name) {
        // The result is optional, so a missing value differs from an empty one and from any
        // expected text.
        return readRegistryString(RegistryRoot::CurrentUser, key, name).value;
    }
    // An old file and an old registry value for a run to replace.
    static void prepareOldState() {
        fs::create_directories(drive("Programme"));
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // before a run looks at it.
        std::ofstream(drive("Programme/alt.txt")) << "alt";
        // A fatal failure leaves only this helper, not the test that called it.
        ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Alt", "Wert", "alt"));
    }

    TXML package_;
    testing::BoxRecorder boxes_;
};

// Replaces a file as another program would: a new file renamed over it.
void replaceWith(const fs::path& file, const std::string& content) {
    ASSERT_TRUE(writeFileAtomically(file, content));
}

TEST_F(JournalTest, ARollbackUndoesOnlyWhatIsStillItsOwn) {
    // The run makes a new folder with a new file, replaces an old file and overwrites a registry
    // value. Each case disturbs at most one of these between the run and its rollback, and then
    // checks the part concerned.
    const struct {
        const char* what;
        std::function<void()> meanwhile;  // what another program or the user did
        std::function<void()> check;      // after the rollback
    } cases[] = {
        {"nothing", [] {},
         [] {
             // The folder did not exist before the run, so undoing must remove it along with its
             // file.
             EXPECT_FALSE(fs::exists(drive("Programme/Firma")));
             EXPECT_EQ(readFile(drive("Programme/alt.txt")), "alt");
             EXPECT_EQ(registryValue("Software\\Alt", "Wert"), "alt");
         }},
        {"another program replaced a new file",
         [] { replaceWith(drive("Programme/Firma/neu.txt"), "fremd"); },
         [] { EXPECT_EQ(readFile(drive("Programme/Firma/neu.txt")), "fremd"); }},
        {"the user changed a new file in place",
         [] { std::ofstream(drive("Programme/Firma/neu.txt"), std::ios::app) << " und mehr"; },
         [] { EXPECT_EQ(readFile(drive("Programme/Firma/neu.txt")), "neu und mehr"); }},
        {"another program put a file into a new folder",
         [] { std::ofstream(drive("Programme/Firma/fremd.txt")) << "fremd"; },
         [] {
             // The run's own file goes even though its folder has to stay for the sake of the
             // other file.
             EXPECT_FALSE(fs::exists(drive("Programme/Firma/neu.txt")));
             EXPECT_EQ(readFile(drive("Programme/Firma/fremd.txt")), "fremd");
         }},
        // The run's folder is moved aside while the new one is made: a folder made within the
        // same clock tick on the inode just freed could not be told from the run's own.
        {"another program made a new folder again",
         [] {
             fs::rename(drive("Programme/Firma"), drive("Programme/Firma.alt"));
             // The new folder is empty, so a rollback that removed any empty folder at this path
             // would fail here; it has to recognise the folder it made.
             fs::create_directory(drive("Programme/Firma"));
             fs::remove_all(drive("Programme/Firma.alt"));
         },
         [] { EXPECT_TRUE(fs::is_directory(drive("Programme/Firma"))); }},
        {"another program replaced a replaced file", [] { replaceWith(drive("Programme/alt.txt"), "fremd"); },
         [] { EXPECT_EQ(readFile(drive("Programme/alt.txt")), "fremd"); }},
        {"another program set a value the run set",
         [] {
             ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Alt", "Wert", "fremd"));
         },
         [] { EXPECT_EQ(registryValue("Software\\Alt", "Wert"), "fremd"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sandbox for each case, made before the old state is prepared, so that nothing left
        // by one case reaches the next.
        const testing::TemporaryHome home;
        prepareOldState();
        {
            ScriptRun run(package_, boxes_);
            run.actions.InstallFile("xml.binfiles.file[1].bin", "C:\\Programme\\Firma\\neu.txt");
            run.actions.InstallFile("xml.binfiles.file[1].bin", "C:\\Programme\\alt.txt");
            run.actions.WriteRegistryString("HKEY_CURRENT_USER\\Software\\Alt\\Wert", "neu");
            // Has to come after the run's last change and before the rollback, since the rollback
            // must compare what it finds with what the run left.
            c.meanwhile();
            run.journal.rollback();
        }
        c.check();
        // Leaving something in place because it is no longer the run's own still counts as a
        // finished rollback: the journal folder goes in every case.
        EXPECT_FALSE(fs::exists(home.prefix() / "journal"));
    }
}

TEST_F(JournalTest, RunsIntoOneTargetExcludeEachOther) {
    const testing::TemporaryHome home;
    // Stays open without commit or rollback during the cases below, and so keeps its hold on the
    // target.
    ScriptRun first(package_, boxes_);
    first.actions.InstallFile("xml.binfiles.file[1].bin", "C:\\Programme\\Firma\\neu.txt");
    // The three kinds of change reach the same path by different methods, and each must respect
    // the other run's hold.
    const struct {
        const char* what;
        std::function<void(InstallActions&)> change;
    } cases[] = {
        {"the same file",
         [](InstallActions& a) {
             a.InstallFile("xml.binfiles.file[1].bin", "C:\\Programme\\Firma\\neu.txt");
         }},
        {"a launcher over it",
         [](InstallActions& a) { a.createLink("C:\\Programme\\Firma\\neu.txt", "C:\\x"); }},
        {"the uninstall data over it",
         [](InstallActions& a) { a.SaveUninstallData("C:\\Programme\\Firma\\neu.txt"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptRun second(package_, boxes_);
        try {
            c.change(second.actions);
            // Reached only if the change did not throw; the text looked for below tells this
            // refusal from other script errors.
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_NE(error.message().find("anderen Installation"), std::string::npos) << error.message();
        }
        // The refused run has changed nothing, so its rollback must report no problem and, above
        // all, must not take the first run's file with it.
        EXPECT_TRUE(second.journal.rollback().empty());
        EXPECT_EQ(readFile(drive("Programme/Firma/neu.txt")), "neu");
    }
    // Once the first run has ended, the target is free again.
    first.journal.commit();
    // The first run's object still exists at this point, so it is the commit that freed the target
    // and not its destruction.
    ScriptRun third(package_, boxes_);
    third.actions.InstallFile("xml.binfiles.file[1].bin", "C:\\Programme\\Firma\\neu.txt");
    third.journal.commit();
}

// A journal that names a user's file as made by a run. `journalFolder` is where it is planted.
using Planting = std::function<void(const fs::path& journalFolder, const fs::path& userFile)>;

TEST_F(JournalTest, JournalsThatNoRunOfThisPrefixWroteAreNeverUndone) {
    // The start of a journal with a version line but no checksum; the cases append the user's file
    // and a line end, which would mark that file as made by a run.
    const std::string unsigned_ = "nirq-journal 1\ndatei\t";
    const struct {
        const char* what;
        Planting plant;
        bool namedOnce;  // the user's own journals are put aside and named once
    } cases[] = {
        {"an unsigned journal",
         [&](const fs::path& folder, const fs::path& file) {
             std::ofstream(folder / "1-abcdef.journal") << unsigned_ << file.string() << "\n";
         },
         true},
        {"a journal with a made-up checksum",
         [](const fs::path& folder, const fs::path& file) {
             // Has the length of a real checksum, so the journal looks complete and can be refused
             // only because the value does not fit its content.
             const std::string mac(64, 'a');
             std::ofstream(folder / "1-abcdef.journal")
                 << "nirq-journal\t2\t" << std::getenv("NIRQ_PREFIX") << "\tlauf\t0\t" << mac << "\ndatei\t"
                 << file.string() << "\t" << mac << "\n";
         },
         true},
        {"a symbolic link to a journal elsewhere",
         [&](const fs::path& folder, const fs::path& file) {
             // The journal folder gets only the link, while the text it leads to lies beside the
             // user's file.
             const fs::path elsewhere = file.parent_path() / "geplant";
             std::ofstream(elsewhere) << unsigned_ << file.string() << "\n";
             fs::create_symlink(elsewhere, folder / "1-abcdef.journal");
         },
         true},
        {"another user's journal",
         [&](const fs::path& folder, const fs::path& file) {
             std::ofstream(folder / "1-abcdef.journal") << unsigned_ << file.string() << "\n";
             // Without the right to give files away, the planted journal is removed again. The
             // case then runs on an empty journal folder, where nothing undone and nothing named
             // are the right results too.
             if (::chown((folder / "1-abcdef.journal").c_str(), 65534, 65534) != 0) {
                 fs::remove(folder / "1-abcdef.journal");  // only the superuser gives files away
             }
         },
         false},
        // The run made the very file that the user keeps: only the prefix tells them apart.
        {"a journal of a killed run in another prefix, with its key",
         [this](const fs::path& folder, const fs::path& file) {
             // The user's file makes way so that the killed run can create it afresh and truly
             // record it as its own.
             fs::remove(file);
             const testing::TemporaryHome other;
             {
                 ScriptRun killed(package_, boxes_);  // ends without commit or rollback, as if killed
                 killed.actions.InstallFile("xml.binfiles.file[1].bin", file.string());
             }
             // Copies the content of the other journal folder into this one, key included, so the
             // checksum can be verified here. It has to happen while the other sandbox still
             // exists.
             fs::copy(other.prefix() / "journal", folder, fs::copy_options::recursive);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testing::TemporaryHome home;
        const fs::path userFile = home.home() / "wichtig.txt";
        std::ofstream(userFile) << "wichtig";
        fs::create_directories(home.prefix() / "journal");
        c.plant(home.prefix() / "journal", userFile);
        // Read after planting and not before, because the last case replaces the content: the file
        // then reads "neu" instead of "wichtig".
        const std::string content = readFile(userFile);
        ASSERT_FALSE(content.empty());

        const Recovery recovery = recoverAbandonedRuns();
        EXPECT_EQ(recovery.runsUndone, 0);
        EXPECT_EQ(readFile(userFile), content);
        // Journals set aside are reported to the caller once; the second recovery below must find
        // none left to name and must still leave the file alone.
        EXPECT_EQ(recovery.setAside.size(), c.namedOnce ? 1u : 0u);
        EXPECT_TRUE(recoverAbandonedRuns().setAside.empty());
        EXPECT_EQ(readFile(userFile), content);
    }
}

TEST_F(JournalTest, AKilledRunsTemporaryFilesGoAndOthersStay) {
    const testing::TemporaryHome home;
    fs::create_directories(drive("Programme"));
    const fs::path own = drive("Programme/.nirq-Eigen1");
    // Its name follows the same pattern as the run's own, so a cleanup that went by names would
    // delete both.
    const fs::path foreign = drive("Programme/.nirq-Fremd1");  // another writer's, at work
    std::ofstream(own) << "halb";
    std::ofstream(foreign) << "fremd";
    {
        ScriptRun killed(package_, boxes_);  // ends without commit or rollback, as if killed
        // Asks for the watcher of a target that is never written; the run is left between naming
        // its temporary file and moving it into place.
        const NamingWatcher watcher = killed.journal.fileWriting(drive("Programme/neu.txt"));
        // Tells the journal the identity of the temporary file, which must exist by now because
        // the optional is dereferenced unchecked. The other file is never announced, and that
        // alone separates the two.
        watcher(*identityAt(own));  // its writer named the new file so, and was killed then
    }
    EXPECT_EQ(recoverAbandonedRuns().runsUndone, 1);
    EXPECT_FALSE(fs::exists(own));
    EXPECT_EQ(readFile(foreign), "fremd");
}

TEST_F(JournalTest, AScriptCannotWriteIntoThePrefixsBookkeeping) {
    const testing::TemporaryHome home;
    const std::string prefix = home.prefix().string();
    fs::create_directories(home.home() / "ordner");
    fs::create_directories(home.prefix() / "journal");
    // The journal folder disappears with a run's rollback when nothing else is in it. The link
    // made next would then lead nowhere, and the trees compared below would differ.
    std::ofstream(home.prefix() / "journal/notiz.txt") << "keeps the folder";
    fs::create_symlink(home.prefix() / "journal", home.home() / "ordner/verweis");
    const struct {
        const char* what;
        std::function<void(InstallActions&)> change;
    } cases[] = {
        {"a file into the journal folder",
         [&](InstallActions& a) {
             a.InstallFile("xml.binfiles.file[1].bin", prefix + "/journal/1-abcdef.journal");
         }},
        {"a folder below the journal folder",
         [&](InstallActions& a) {
             a.InstallFile("xml.binfiles.file[1].bin", prefix + "/journal/neu/x.journal");
         }},
        {"through a linked folder",
         [&](InstallActions& a) {
             // The text of this path does not name the journal folder, so a check must follow the
             // link to see where the file would end up.
             a.InstallFile("xml.binfiles.file[1].bin",
                           (home.home() / "ordner/verweis/1-abcdef.journal").string());
         }},
        {"a registry file",
         [&](InstallActions& a) {
             a.InstallFile("xml.binfiles.file[1].bin", prefix + "/registry/HKEY_CURRENT_USER.reg");
         }},
        {"the drive table",
         [&](InstallActions& a) { a.InstallFile("xml.binfiles.file[1].bin", prefix + "/drives.txt"); }},
        {"a launcher", [&](InstallActions& a) { a.createLink(prefix + "/journal/x.desktop", "C:\\x"); }},
        {"the uninstall data", [&](InstallActions& a) { a.SaveUninstallData(prefix + "/registry/x.reg"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the run starts, since a started run keeps its journal in this very prefix;
        // the second tree is taken only after the rollback has cleared that away.
        const FileTree before = testing::fileTree(home.prefix(), home.root());
        ScriptRun run(package_, boxes_);
        try {
            c.change(run.actions);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_NE(error.message().find("Verwaltungsdaten"), std::string::npos) << error.message();
        }
        run.journal.rollback();
        const FileTree after = testing::fileTree(home.prefix(), home.root());
        EXPECT_EQ(after, before) << testing::treeDifference(before, after);
    }
}

TEST_F(JournalTest, AKeyThatOthersCouldUseStopsTheRun) {
    // A readable key is accepted while nobody else can write to its folder, and refused at folder
    // mode 0777. A key the group may write is refused even inside a folder closed to others, and
    // so is one with another owner.
    const struct {
        const char* what;
        int keyMode;
        int folderMode;
        bool otherOwner;
        bool accepted;
    } cases[] = {
        {"the user's alone", 0600, 0700, false, true},
        {"readable by others where only the user writes", 0644, 0755, false, true},
        {"readable by others where others write too", 0644, 0777, false, false},
        {"writable by the group", 0620, 0700, false, false},
        {"another user's", 0600, 0700, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testing::TemporaryHome home;
        const fs::path folder = home.prefix() / "journal";
        fs::create_directories(folder);
        std::ofstream(folder / "schluessel") << std::string(32, 'k');
        // Set explicitly because the mode of a newly created file depends on the process's umask.
        ASSERT_EQ(::chmod((folder / "schluessel").c_str(), static_cast<mode_t>(c.keyMode)), 0);
        ASSERT_EQ(::chmod(folder.c_str(), static_cast<mode_t>(c.folderMode)), 0);
        // The owner is changed only in the case that asks for it; where the process may not do so,
        // the case is skipped.
        if (c.otherOwner && ::chown((folder / "schluessel").c_str(), 65534, 65534) != 0) {
            continue;  // only the superuser gives files away
        }
        if (c.accepted) {
            ScriptRun run(package_, boxes_);
            run.journal.commit();
            continue;
        }
        try {
            // The error comes out of the constructor, so the run never exists and there is nothing
            // to roll back.
            ScriptRun run(package_, boxes_);
            ADD_FAILURE() << "the run started";
        } catch (const ScriptError& error) {
            EXPECT_NE(error.message().find(testing::ansi(u8"gehört nicht Ihnen allein")), std::string::npos)
                << error.message();
        }
    }
}

// Sets the largest file this process may write, as a full disk would stop it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write fail with an error that the code under test can handle, so this must come
        // before the limit is lowered.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered; an unprivileged process could not raise the hard limit
        // again in the destructor.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // Put back last, once the limit no longer stands in the way of a write.
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(JournalTest, AFailedRunInAFreshPrefixLeavesNothingBehind) {
    const struct {
        const char* what;
        std::function<void(TXML&, MessageSink&)> run;
    } cases[] = {
        {"a disk too full for the journal",
         [](TXML& package, MessageSink& messages) {
             // At zero, not even the first byte of a file can be written, so the run must fail
             // while it is being set up.
             const FileSizeLimit full(0);
             EXPECT_THROW(ScriptRun(package, messages), ScriptError);
         }},
        {"a disk that fills up during the run",
         [](TXML& package, MessageSink& messages) {
             ScriptRun run(package, messages);
             run.actions.InstallFile("xml.binfiles.file[1].bin", "C:\\Programme\\eins.txt");
             {
                 // One byte is too little for the three of "neu", so the second installation fails
                 // after the first has succeeded. The limit ends with this block, before the
                 // rollback.
                 const FileSizeLimit full(1);
                 EXPECT_THROW(run.actions.InstallFile("xml.binfiles.file[1].bin", "C:\\Programme\\zwei.txt"),
                              ScriptError);
             }
             EXPECT_TRUE(run.journal.rollback().empty());
         }},
        {"drive roots and the registry's folder",
         [](TXML& package, MessageSink& messages) {
             ScriptRun run(package, messages);
             run.actions.WriteRegistryString("HKEY_CURRENT_USER\\Software\\Firma\\Pfad", "x");
             run.actions.InstallFile("xml.binfiles.file[1].bin", "C:\\Programme\\eins.txt");
             // Drive D: is asked for but never written to; whatever folders the question brings
             // about must be gone after the rollback as well.
             EXPECT_TRUE(run.actions.directoryExists("D:\\"));
             EXPECT_TRUE(run.journal.rollback().empty());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testing::TemporaryHome home;
        // Covers the whole sandbox and not just the prefix, so a file left beside the prefix shows
        // up too.
        const FileTree before = testing::fileTree(home.root(), home.root());
        c.run(package_, boxes_);
        const FileTree after = testing::fileTree(home.root(), home.root());
        EXPECT_EQ(after, before) << testing::treeDifference(before, after);
    }
}

// Makes a file immutable for as long as the object lives, where the file system and the
// process's rights allow it.
class Immutable {
public:
    // Opened for reading, which is enough for changing the flags; the descriptor is kept so that
    // the destructor can reach the same file again.
    explicit Immutable(const fs::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            // Added to the flags just read, so that the others the file carries are kept.
            flags |= FS_IMMUTABLE_FL;
            set_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~Immutable() {
        int flags = 0;
        // Cleared only if this object set it, because an immutable file can be neither deleted nor
        // replaced, and the sandbox could not be removed.
        if (set_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor a second time.
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool set() const { return set_; }

private:
    int fd_;
    bool set_ = false;
};

TEST_F(JournalTest, AFileThatCannotBeReplacedKeepsItsOldVersionAndNoCopy) {
    const testing::TemporaryHome home;
    prepareOldState();
    const FileTree before = testing::fileTree(home.prefix(), home.root());
    // Declared after the sandbox and therefore destroyed before it, so the file can be deleted
    // again when the sandbox goes.
    const Immutable locked(drive("Programme/alt.txt"));
    if (!locked.set()) {
        GTEST_SKIP() << "no immutable files here (needs CAP_LINUX_IMMUTABLE and ext4 or the like)";
    }
    ScriptRun run(package_, boxes_);
    EXPECT_THROW(run.actions.InstallFile("xml.binfiles.file[1].bin", "C:\\Programme\\alt.txt"), ScriptError);
    // Runs while the file is still immutable, so it has to manage without touching the old
    // version.
    const std::vector<std::string> problems = run.journal.rollback();
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    const FileTree after = testing::fileTree(home.prefix(), home.root());
    // Equal trees show that the old file is unchanged and that no saved copy or temporary file
    // lies beside it.
    EXPECT_EQ(after, before) << testing::treeDifference(before, after);
}

}  // namespace
}  // namespace nirq
