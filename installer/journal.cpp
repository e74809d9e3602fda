/*
 * Turns the changes of an installer run into signed journal lines and plays them back when the run
 * fails or dies. The step announcing a change goes to the journal file and to steps_ before the
 * change is made; a kill between the two then leaves at worst a step without a change. A run goes
 * from the constructor's header through the writing calls to commit or rollback, which both
 * release folder_; a null folder_ marks the run as over. A run that dies leaves its journal
 * unlocked, and by that recoverAbandonedRuns tells it from one still going.
 */
#include "installer/journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "installer/journalfolder.h"
#include "installer/journaltext.h"
#include "installer/journalundo.h"
#include "platform/filecontent.h"
#include "platform/systemerror.h"
#include "platform/textjoin.h"
#include "script/script_error.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
namespace step = journal_step;

// Picks from 62 characters; sizeof also counts the closing null, hence the -1. The engine is
// seeded once per process. Six letters give 62^6, about 57 billion names, so a clash is unlikely
// but not excluded.
std::string randomLetters(std::size_t count) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::string letters;
    for (std::size_t i = 0; i < count; ++i) {
        letters.push_back(kLetters[random() % (sizeof kLetters - 1)]);
    }
    return letters;
}

// The names from the root down with a backslash between them: {"Software", "Nirq"} gives
// Software\Nirq, and an empty key gives an empty text.
std::string joinedKey(const std::vector<std::string>& key) {
    std::string text;
    for (const std::string& name : key) {
        text += joined(text.empty() ? "" : "\\", name);
    }
    return text;
}

// An optional text as one field: "-" for none, "+" and the text otherwise.
std::string optionalField(const std::optional<std::string>& text) {
    // The sign in front keeps "no text" apart from an empty one and from a text that is itself a
    // hyphen: none gives "-", "" gives "+", and "-" gives "+-".
    return text ? joined("+", *text) : "-";
}

// The identity goes behind the step's own fields, so the step name and the paths keep their places
// whatever the identity consists of.
JournalEntry withIdentity(JournalEntry fields, const FileIdentity& identity) {
    for (std::string& field : identity.fields()) {
        fields.push_back(std::move(field));
    }
    return fields;
}

// A file open for reading while the object lives; `fd` is -1 and `error` says why when it could
// not be opened.
struct ReadOnlyFile {
    explicit ReadOnlyFile(const fs::path& file)
        : fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC)), error(fd < 0 ? errno : 0) {}
    ~ReadOnlyFile() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // A copy would close the same descriptor a second time, perhaps after the number has been
    // given to another file.
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Must stay declared before `error`: members are initialised in this order, and `error` takes
    // errno right after the open.
    int fd;
    int error;
};

[[noreturn]] void throwTargetTaken(const fs::path& target) {
    throw ScriptError(pathSentence(
        u"\u201E%1\u201C wird gerade von einer anderen Installation angelegt oder ge\u00E4ndert. "
        u"Diese Installation bricht deshalb ab; starten Sie sie wieder, wenn die andere "
        u"beendet ist.",
        target));
}

}  // namespace

// folder_ is declared before signer_, so the key is loaded by the time the signer asks for it. If
// the constructor throws, the destructor does not run, but folder_ is still destroyed and closes
// its descriptors.
InstallJournal::InstallJournal() : folder_(JournalFolder::forRun()), signer_(folder_->key()) {
    const std::string header = signer_.header({folder_->prefix(), randomLetters(16), folder_->prefixMade()});
    if (!writeAll(folder_->journalDescriptor(), header)) {
        // Saved first, because removing the journal makes system calls of its own that may
        // overwrite errno.
        const int error = errno;
        folder_->removeJournal(folder_->journal(), folder_->prefixMade());
        throw ScriptError(
            pathSentence(u"Das Protokoll der Installation (%1) kann nicht geschrieben werden: %2.",
                         folder_->journal(), error));
    }
    // Last, so that no folder step can get into the journal ahead of the header.
    watching_.emplace(*this);
}

// Defined here because JournalFolder is an incomplete type in the header and unique_ptr needs the
// whole type to delete it. Closing the journal's descriptor gives up its lock, which lets the next
// start take the journal over.
InstallJournal::~InstallJournal() = default;

// Writes the line first and remembers the step second: a step that could not be written is missing
// from steps_ too, and the caller must then leave the change undone.
void InstallJournal::append(JournalEntry entry) {
    if (!folder_) {
        throw ScriptError("Die Installation ist schon beendet.");
    }
    if (!writeAll(folder_->journalDescriptor(), signer_.line(entry))) {
        throw ScriptError(
            pathSentence(u"Das Protokoll der Installation (%1) kann nicht geschrieben werden: %2.",
                         folder_->journal(), errno));
    }
    steps_.push_back(std::move(entry));
}

void InstallJournal::lockTarget(const fs::path& target) {
    if (!folder_ || !folder_->lockTarget(target)) {
        throwTargetTaken(target);
    }
}

// The lock comes before the step. If another run holds the folder, nothing has been journaled yet,
// and this run's rollback does not touch the other's folder.
void InstallJournal::folderCreating(const fs::path& folder) {
    if (!isPrefixFolder(folder, folder_ ? fs::path(folder_->prefix()) : fs::path())) {
        lockTarget(folder);
    }
    append({std::string(step::kFolder), folder.native()});
}

void InstallJournal::folderCreated(const fs::path& folder, const FileIdentity& identity) {
    JournalEntry entry = withIdentity({std::string(step::kFolderMade), folder.native()}, identity);
    try {
        // Passes a copy, so that the handler below still has the whole entry to move into steps_.
        append(entry);
    } catch (const ScriptError&) {
        steps_.push_back(std::move(entry));  // the folder is there all the same: undone with the rest
        throw;
    }
}

// The returned watcher holds `this`, so the journal must outlive the writer that uses it. Its
// kContent step is written for each version of the file, while the old content is kept just once
// per target.
NamingWatcher InstallJournal::fileWriting(const fs::path& target) {
    lockTarget(target);
    // On a second write the file standing there is the run's own first version. Keeping that as
    // the old content would make the rollback restore it instead of what the person had.
    if (!createdByThisRun_.contains(target.native())) {
        struct stat existing {};
        if (::lstat(target.c_str(), &existing) != 0) {
            append({std::string(step::kFile), target.native()});
        } else if (S_ISDIR(existing.st_mode)) {
            return {};  // a folder is never replaced: the write fails
        } else {
            keepOldVersion(target, existing);
        }
        // Reached only once the step is written and any old version is kept; if either throws, a
        // later attempt goes through the keeping again.
        createdByThisRun_.insert(target.native());
    }
    return [this, target](const FileIdentity& identity) {
        append(withIdentity({std::string(step::kContent), target.native()}, identity));
    };
}

void InstallJournal::keepOldVersion(const fs::path& target, const struct stat& existing) {
    // In the target's own folder, so that both names normally lie on one file system, as a hard
    // link needs.
    const fs::path kept = target.parent_path() / joined(".nirq-alt-", randomLetters(6));
    // Written before the second name exists, so that a run killed right after the link has already
    // journaled where the old content lies.
    append(withIdentity({std::string(step::kReplaced), target.native(), kept.native()},
                        FileIdentity::of(existing)));
    // A second name for the old file costs nothing and survives its replacement; where the file
    // cannot have one (another file system, an immutable file), a copy, journaled as the run's.
    if (::link(target.c_str(), kept.c_str()) == 0) {
        return;
    }
    // Taken at once, before other calls change errno. It stays the reason for a target that is
    // neither a regular file nor a symbolic link, for which no copy is tried.
    std::string reason = systemErrorText(errno);
    bool copied = false;
    if (S_ISREG(existing.st_mode)) {
        const ReadOnlyFile source(target);
        // Unlike a hard link, the copy is a new file with an identity of its own. It is journaled
        // under that identity, since the one in the kReplaced step belongs to the original.
        AtomicFileWriter copy(kept, FileMode::Regular, [this, &kept](const FileIdentity& identity) {
            append(withIdentity({std::string(step::kContent), kept.native()}, identity));
        });
        // The chain stops at the first failure. The mask drops the file type and keeps the
        // permission bits with setuid, setgid and sticky: 0100755 becomes 0755.
        copied = source.fd >= 0 && copy.open() &&
                 copy.copyFrom(source.fd, 0, static_cast<std::uint64_t>(existing.st_size)) && copy.commit() &&
                 ::chmod(kept.c_str(), existing.st_mode & 07777) == 0;
        reason = source.fd < 0 ? systemErrorText(source.error) : copy.error();
    } else if (S_ISLNK(existing.st_mode)) {
        std::error_code failed;
        fs::copy_symlink(target, kept, failed);
        // No AtomicFileWriter is involved here that could report the identity, so it is read from
        // the finished link and journaled afterwards.
        const std::optional<FileIdentity> identity = identityAt(kept);
        copied = !failed && identity;
        if (copied) {
            append(withIdentity({std::string(step::kContent), kept.native()}, *identity));
        }
    }
    if (!copied) {
        throw ScriptError(pathSentenceWithReason(
            u"Die Datei \u201E%1\u201C kann vor dem Ersetzen nicht gesichert werden: %2.", target, reason));
    }
}

void InstallJournal::registryWriting(RegistryRoot root, const std::vector<std::string>& key,
                                     std::string_view valueName, const RegistryWriteUndo& undo) {
    // Setting a value under a new key {"Software", "Nirq"} of the current user, with no old text,
    // gives the fields U, Software\Nirq, the value's name, "-", "+" with the new key, and "+" with
    // the new text.
    append({std::string(step::kRegistry), root == RegistryRoot::LocalMachine ? "H" : "U", joinedKey(key),
            std::string(valueName), optionalField(undo.oldText),
            optionalField(undo.newKey ? std::optional<std::string>(joinedKey(*undo.newKey)) : std::nullopt),
            optionalField(undo.newText)});
}

void InstallJournal::uninstallDataSaved() {
    // Written before the flag is cleared: if the step cannot be written, the run does not count as
    // being at its commit point.
    append({std::string(step::kSaved)});
    changeSinceSaving_ = false;
}

bool InstallJournal::atCommitPoint() const {
    // Both halves are needed. The flag starts out false, before anything was saved, and the steps
    // alone do not show a change that began but has journaled nothing yet.
    return !changeSinceSaving_ && isCommitted(steps_);
}

void InstallJournal::commit() {
    if (!folder_) {
        return;
    }
    // Folders made from here on are no longer the run's, and append throws once folder_ is gone.
    watching_.reset();
    bool marked = true;
    try {
        append({std::string(step::kDone)});  // from here on the run counts as done, whatever happens
    } catch (const ScriptError&) {
        marked = false;
    }
    // A journal not marked done goes first, so that nothing can undo the run any more.
    if (marked) {
        // With the done mark written, a kill during this loses nothing: the next start finds the
        // run committed and drops the remaining kept files.
        dropKeptFiles(steps_);
    }
    folder_->removeJournal(folder_->journal(), folder_->prefixMade());
    if (!marked) {
        dropKeptFiles(steps_);
    }
    folder_.reset();
}

std::vector<std::string> InstallJournal::rollback() {
    if (!folder_) {
        return {};
    }
    watching_.reset();
    // The run's own journal is left out of the question because it is locked by this very run and
    // would look like another one. Locking a target again succeeds, since the lock belongs to the
    // same open key file.
    const UndoSituation situation{false, folder_->otherRunsGoing(folder_->journal()),
                                  fs::path(folder_->prefix()),
                                  [this](const fs::path& target) { return folder_->lockTarget(target); }};
    std::vector<std::string> problems = undoSteps(steps_, situation);
    folder_->removeJournal(folder_->journal(), folder_->prefixMade());
    folder_.reset();
    return problems;
}

namespace {

// Moves a journal that must not be undone out of the way, so that it is named once.
fs::path putAside(const fs::path& journal) {
    // The new name no longer ends in ".journal", so later starts do not list it. If the rename
    // fails, the old path comes back and the message still names where the file lies.
    fs::path aside = journal;
    aside += ".ungueltig";
    return ::rename(journal.c_str(), aside.c_str()) == 0 ? aside : journal;
}

}  // namespace

// Takes the journals one by one, each under its own lock, which is held until the journal is
// removed or put aside. Two installers starting together therefore do not undo the same run at the
// same time.
Recovery recoverAbandonedRuns() {
    Recovery recovery;
    const std::unique_ptr<JournalFolder> folder = JournalFolder::forRecovery();
    if (!folder) {
        return recovery;
    }
    const auto setAside = [&](const fs::path& journal) {
        recovery.setAside.push_back(pathSentence(
            u"Das Installationsprotokoll \u201E%1\u201C stammt von keiner Installation in diesem "
            u"Ordner oder wurde ver\u00E4ndert. Es wurde nicht ausgef\u00FChrt und liegt jetzt unter "
            u"\u201E%2\u201C.",
            journal, putAside(journal)));
    };
    for (const fs::path& journal : folder->journals()) {
        const int fd = ::open(journal.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP) {
                setAside(journal);  // a symbolic link: no run makes one
            }
            // Also the case when another start removed the journal after the folder was listed.
            continue;
        }
        struct stat info {};
        // Journals of other users are theirs to finish; one that is still locked is going.
        if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || !S_ISREG(info.st_mode) ||
            ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        std::string text;
        readWholeDescriptor(fd, text);  // what cannot be read is not undone, as if never written
        const ReadJournal read = readJournal(text, folder->key());
        if (text.empty()) {
            // Without a header it is unknown whether that run made the prefix, so the prefix
            // stays.
            folder->removeJournal(journal, false);  // killed before it changed anything
        } else if (!read.header || read.header->prefix != folder->prefix()) {
            setAside(journal);
        } else {
            if (isCommitted(read.entries)) {
                dropKeptFiles(read.entries);
            } else {
                const UndoSituation situation{
                    true, folder->otherRunsGoing(journal), fs::path(folder->prefix()),
                    [&folder](const fs::path& target) { return folder->lockTarget(target); }};
                std::vector<std::string> problems = undoSteps(read.entries, situation);
                recovery.problems.insert(recovery.problems.end(), problems.begin(), problems.end());
                ++recovery.runsUndone;
            }
            if (read.broken) {
                recovery.setAside.push_back(pathSentence(
                    u"Das Installationsprotokoll \u201E%1\u201C ist ver\u00E4ndert oder besch\u00E4digt; nur "
                    u"was vor der "
                    u"Stelle stand, wurde r\u00FCckg\u00E4ngig gemacht. Es liegt jetzt unter \u201E%2\u201C.",
                    journal, putAside(journal)));
                // The damaged journal has been renamed and stays as evidence; the empty path
                // removes no journal and leaves just the tidying.
                folder->removeJournal({}, false);
            } else {
                folder->removeJournal(journal, read.header->prefixMade);
            }
        }
        ::close(fd);
    }
    return recovery;
}

}  // namespace nirq
