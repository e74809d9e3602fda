/*
 * Writes files in one call or through a writer's steps open, write or copyFrom, and commit, then
 * checks content, mode and folder listing. The rule behind the tests is that a target keeps its
 * old content until a commit succeeds, and that a dropped, failed or killed writer leaves no extra
 * entry. Each test gets an empty folder of its own inside a temporary home. The copy tests add
 * source files outside that folder, so that its listing shows only what the writer left.
 */
#include "platform/atomicfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <csignal>

#include "support/temporaryhome.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

// Uses lstat, so a symbolic link would report its own mode. The mask drops the file type and keeps
// the permission, set-id and sticky bits.
mode_t modeOf(const fs::path& file) {
    struct stat info {};
    ::lstat(file.c_str(), &info);
    return info.st_mode & 07777;
}

// Nothing but the expected entries in the folder: no temporary file survives.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives no fixed order, so the names are sorted to compare with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(folder_); }
    testing::TemporaryHome home_;
    // Built from home_, so it must stay declared after it.
    fs::path folder_ = home_.root() / "files";
};

TEST_F(AtomicFile, WritesAndReplacesWholeFiles) {
    const fs::path file = folder_ / "a.txt";
    ASSERT_TRUE(writeFileAtomically(file, std::string("one\0two", 7)));
    EXPECT_EQ(readFile(file), std::string("one\0two", 7));
    ASSERT_TRUE(writeFileAtomically(file, ""));
    EXPECT_EQ(readFile(file), "");
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"a.txt"}));
}

// With umask 022 a regular file gets 0666 less 022, which is 0644, and an executable one 0755. The
// second write to "plain" keeps the 0600 set in between, where the umask alone would give 0644
// again.
TEST_F(AtomicFile, ModesFollowTheUmaskOrTheReplacedFile) {
    const mode_t old = ::umask(022);
    ASSERT_TRUE(writeFileAtomically(folder_ / "plain", "x"));
    ASSERT_TRUE(writeFileAtomically(folder_ / "program", "#!/bin/sh\n", FileMode::Executable));
    EXPECT_EQ(modeOf(folder_ / "plain"), 0644u);
    EXPECT_EQ(modeOf(folder_ / "program"), 0755u);
    ::chmod((folder_ / "plain").c_str(), 0600);
    ASSERT_TRUE(writeFileAtomically(folder_ / "plain", "y"));
    EXPECT_EQ(modeOf(folder_ / "plain"), 0600u);
    ::umask(old);
}

// The link itself is the entry replaced, so the file it pointed to keeps its content.
TEST_F(AtomicFile, ReplacesASymbolicLinkInsteadOfWritingThroughIt) {
    const fs::path elsewhere = folder_ / "elsewhere.txt";
    ASSERT_TRUE(writeFileAtomically(elsewhere, "keep"));
    fs::create_symlink(elsewhere, folder_ / "link.txt");
    ASSERT_TRUE(writeFileAtomically(folder_ / "link.txt", "new"));
    EXPECT_FALSE(fs::is_symlink(folder_ / "link.txt"));
    EXPECT_EQ(readFile(folder_ / "link.txt"), "new");
    EXPECT_EQ(readFile(elsewhere), "keep");
}

TEST_F(AtomicFile, FailuresLeaveNoFileAndExplainThemselves) {
    fs::create_directory(folder_ / "dir");
    ASSERT_TRUE(writeFileAtomically(folder_ / "file", "x"));
    struct Case {
        fs::path target;
        const char* reason;
    };
    const Case cases[] = {
        {folder_ / "dir", "Am Ziel steht ein Ordner"},                    // rename onto a folder
        {folder_ / "file" / "x", "Ein Teil des Pfades ist kein Ordner"},  // a file as folder
        {folder_ / "missing" / "x", "Der Ordner existiert nicht"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(writeFileAtomically(c.target, "data", FileMode::Regular, false, &error)) << c.target;
        EXPECT_EQ(error, c.reason) << c.target;
    }
    // The listing holds just the two entries made above, so the failed rename left no temporary
    // file either.
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"dir", "file"}));
    EXPECT_TRUE(fs::is_empty(folder_ / "dir"));
}

TEST_F(AtomicFile, AWriterDroppedBeforeCommitLeavesTheOldFile) {
    const fs::path file = folder_ / "keep.txt";
    ASSERT_TRUE(writeFileAtomically(file, "old"));
    {
        // The inner scope destroys the writer without a commit, before the checks run.
        AtomicFileWriter writer(file);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("half of the new"));
    }
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"keep.txt"}));
}

TEST_F(AtomicFile, NamesUpToTheSystemLimitCanBeWritten) {
    // 255 bytes is the usual Linux limit for one name, so a temporary name formed by lengthening
    // the target's would not fit. The first write creates the file and the second replaces it,
    // which covers both cases.
    for (const std::size_t length : {std::size_t{243}, std::size_t{250}, std::size_t{255}}) {
        const fs::path file = folder_ / std::string(length, 'n');
        std::string error;
        EXPECT_TRUE(writeFileAtomically(file, "x", FileMode::Regular, false, &error))
            << length << ": " << error;
        EXPECT_TRUE(writeFileAtomically(file, "y", FileMode::Regular, false, &error))
            << length << ": " << error;
        EXPECT_EQ(readFile(file), "y");
    }
}

TEST_F(AtomicFile, AKilledWriterLeavesNothingBehind) {
    const struct {
        const char* name;
        bool replaces;
    } cases[] = {{"new.bin", false}, {"old.bin", true}};
    for (const auto& c : cases) {
        const fs::path file = folder_ / c.name;
        if (c.replaces) {
            ASSERT_TRUE(writeFileAtomically(file, "old"));
        }
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            AtomicFileWriter writer(file);
            // SIGKILL runs no destructor, so leaving nothing behind cannot depend on the writer's
            // cleanup. If open or write fails, the child exits with 1 instead, and the WIFSIGNALED
            // check in the parent reports it. _exit keeps the child from running the parent's exit
            // handlers.
            if (writer.open() && writer.write(std::string(1 << 20, 'x'))) {
                ::kill(::getpid(), SIGKILL);
            }
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
        EXPECT_EQ(entries(folder_),
                  c.replaces ? std::vector<std::string>{c.name} : std::vector<std::string>{})
            << c.name;
        if (c.replaces) {
            EXPECT_EQ(readFile(file), "old");
            fs::remove(file);
        }
    }
}

// A file open for reading, closed at the end of the scope.
class OpenFile {
public:
    explicit OpenFile(const fs::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Copies from files on the target's file system go inside the kernel; where /dev/shm is a file
// system of its own, copies from there go through the buffer.
class AtomicFileCopy : public AtomicFile {
protected:
    std::vector<fs::path> sourceFolders() const {
        // The home's root shares a file system with folder_, its subfolder. The second folder is
        // added only if it could be created; otherwise the tests run with the first alone.
        std::vector<fs::path> folders = {home_.root()};
        if (shared_.isValid()) {
            folders.push_back(shared_.path().toStdString());
        }
        return folders;
    }

private:
    QTemporaryDir shared_{QStringLiteral("/dev/shm/nirq-test-XXXXXX")};
};

TEST_F(AtomicFileCopy, CopiesARangeOfAnotherFile) {
    std::string source(300000, '\0');
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<char>(i * 7 % 251);
    }
    for (const fs::path& folder : sourceFolders()) {
        const fs::path from = folder / "source.bin";
        ASSERT_TRUE(writeFileAtomically(from, source));
        OpenFile input(from);
        AtomicFileWriter writer(folder_ / "copy.bin");
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("head:"));
        // The range ends at 262345, inside the 300000 source bytes, so copying must stop by length
        // and not at the end of the file. It is appended after "head:", giving 250005 bytes.
        ASSERT_TRUE(writer.copyFrom(input.fd(), 12345, 250000)) << writer.error();
        ASSERT_TRUE(writer.commit());
        EXPECT_EQ(readFile(folder_ / "copy.bin"), "head:" + source.substr(12345, 250000)) << folder;
    }
}

TEST_F(AtomicFileCopy, ASourceShorterThanSaidFailsAndKeepsTheOldFile) {
    const fs::path target = folder_ / "target.bin";
    ASSERT_TRUE(writeFileAtomically(target, "old"));
    for (const fs::path& folder : sourceFolders()) {
        ASSERT_TRUE(writeFileAtomically(folder / "short.bin", "0123456789"));
        OpenFile input(folder / "short.bin");
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.open());
        // Only six of the ten bytes follow offset 4, so the source ends long before 100 bytes are
        // copied. The failure sticks: the commit below is refused too.
        EXPECT_FALSE(writer.copyFrom(input.fd(), 4, 100)) << folder;
        EXPECT_EQ(writer.error(), "Ein-/Ausgabefehler");
        EXPECT_FALSE(writer.commit());
        EXPECT_EQ(readFile(target), "old");
        // The writer is still in scope here, so the folder must be free of leftovers even before
        // its destructor runs.
        EXPECT_EQ(entries(folder_), (std::vector<std::string>{"target.bin"}));
    }
}

}  // namespace
}  // namespace nirq
