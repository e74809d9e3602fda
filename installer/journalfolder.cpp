/*
 * Manages the folder that holds the journals of a prefix, together with one key file that serves
 * twice: its bytes sign the journals, and single bytes of its offset range stand for locked
 * targets. forRun creates what is missing and opens a locked journal, while forRecovery takes what
 * it finds and creates nothing. Creation and removal both happen under the FolderLock of the
 * prefix, so that one run's tidying does not take the folder or key away while another is
 * starting. An flock on a journal means that its run is alive.
 */
#include "installer/journalfolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "installer/journaltext.h"
#include "platform/bookkeeping.h"
#include "platform/filecontent.h"
#include "platform/folderlock.h"
#include "platform/paths.h"
#include "script/script_error.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKeyName = "schluessel";
// forRun gives this ending and journals() selects by it; a file renamed to anything else drops out
// of recovery and no longer holds up the tidying.
constexpr std::string_view kJournalEnding = ".journal";
constexpr std::size_t kKeyLength = 32;

[[noreturn]] void fail(const char16_t* templateText, const fs::path& path, int errorNumber) {
    throw ScriptError(pathSentence(templateText, path, errorNumber));
}

// Bytes from the system's random source.
std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // getrandom may deliver fewer bytes than asked for or be interrupted; an interruption adds 0
    // and the loop asks again for the rest.
    for (std::size_t done = 0; done < count;) {
        const ssize_t got = ::getrandom(bytes.data() + done, count - done, 0);
        if (got < 0 && errno != EINTR) {
            throw ScriptError("Der Zufallsgenerator des Systems antwortet nicht.");
        }
        done += got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    return bytes;
}

std::string randomLetters(std::size_t count) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string letters;
    for (const char byte : randomBytes(count)) {
        // The cast matters where char is signed, as a negative index would result otherwise. Byte
        // 0xFF is 255, and 255 % 62 = 7 gives "h".
        letters.push_back(kLetters[static_cast<unsigned char>(byte) % (sizeof kLetters - 1)]);
    }
    return letters;
}

// The key in the open file `fd` when it is sound: a regular file of its length that belongs to
// this user and that no one else may change, nor read unless no one else may write into the
// journal folder either (a file system without permissions of its own, such as vfat, shows
// every file as readable).
bool readKey(int fd, const fs::path& folder, std::string& key) {
    struct stat info {};
    struct stat folderInfo {};
    // Asks the open descriptor, not the path, so that the file examined is the one read below. 022
    // are the write bits of group and others: mode 0600 passes, 0620 does not.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 022) != 0 || info.st_size != static_cast<off_t>(kKeyLength)) {
        return false;
    }
    // A key of mode 0644 is accepted in a folder of mode 0755 that belongs to the user, but
    // refused in one of mode 0775.
    if ((info.st_mode & 044) != 0 && (::stat(folder.c_str(), &folderInfo) != 0 ||
                                      folderInfo.st_uid != ::geteuid() || (folderInfo.st_mode & 022) != 0)) {
        return false;
    }
    std::string bytes(kKeyLength, '\0');
    if (::pread(fd, bytes.data(), kKeyLength, 0) != static_cast<ssize_t>(kKeyLength)) {
        return false;
    }
    // Set only on success. On failure the caller's key_ stays empty, and by that tidy knows to
    // leave the key file alone.
    key = std::move(bytes);
    return true;
}

// Where a target's lock lies in the key file: the target's place with the folders above it
// resolved, hashed, so that every path naming the same place gives the same byte.
off_t lockOffset(const fs::path& target) {
    std::error_code failed;  // what cannot be resolved counts as written
    const fs::path absolute = fs::absolute(target, failed).lexically_normal();
    // Only the folders above are resolved, not the last name: a target that is itself a symbolic
    // link is replaced as a link, so it is a place of its own. If /a/link points to /b, then
    // /a/link/x and /b/x both give /b/x.
    fs::path place = fs::weakly_canonical(absolute.parent_path(), failed);
    // A path ending in a slash has no file name, and its parent_path is already the folder itself.
    if (absolute.has_filename()) {
        place /= absolute.filename();
    }
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray::fromRawData(place.native().data(), static_cast<qsizetype>(place.native().size())),
        QCryptographicHash::Sha256);
    std::uint64_t value = 0;
    // The first eight digest bytes, highest first: a digest starting 01 02 gives a value starting
    // 0x0102.
    for (int i = 0; i < 8; ++i) {
        value = (value << 8) | static_cast<unsigned char>(digest[i]);
    }
    // Clearing the two top bits keeps the offset positive in the signed off_t and leaves room for
    // the length of 1 behind it.
    return static_cast<off_t>(value & 0x3FFF'FFFF'FFFF'FFFFULL);
}

}  // namespace

// Once the prefix is locked, the steps build on each other: folder, key, journal. A failure in one
// of them takes back what was made so far, as far as nothing else uses it.
std::unique_ptr<JournalFolder> JournalFolder::forRun() {
    std::unique_ptr<JournalFolder> folder(new JournalFolder());
    folder->prefixPath_ = prefixFolder();
    std::error_code failed;
    folder->prefixMade_ = fs::create_directories(folder->prefixPath_, failed);
    if (failed) {
        fail(u"Der Ordner der Installationsdaten \u201E%1\u201C kann nicht angelegt werden: %2.",
             folder->prefixPath_, failed.value());
    }
    // Resolved after the folder exists. This text goes into the journal's header and is compared
    // by the recovery, so different spellings of one prefix must give the same result.
    folder->prefix_ = fs::weakly_canonical(fs::absolute(folder->prefixPath_, failed), failed).native();
    folder->folder_ = folder->prefixPath_ / kJournalFolderName;

    // Held until the function returns, also while the handler below tidies. It also lets just one
    // of two first runs create the key; the other then finds it complete.
    const FolderLock lock(folder->prefixPath_);
    if (lock.error() != 0) {
        fail(u"Der Ordner der Installationsdaten \u201E%1\u201C kann nicht gesperrt werden: %2.",
             folder->prefixPath_, lock.error());
    }
    try {
        if (::mkdir(folder->folder_.c_str(), 0700) != 0 && errno != EEXIST) {
            fail(u"Der Ordner der Installationsprotokolle \u201E%1\u201C kann nicht angelegt werden: %2.",
                 folder->folder_, errno);
        }
        const fs::path keyFile = folder->folder_ / kKeyName;
        // Opened for writing although an existing key is just read, because a write lock needs a
        // writable descriptor. O_NOFOLLOW refuses a symbolic link in the key's place.
        folder->keyFd_ = ::open(keyFile.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (folder->keyFd_ < 0 && errno == ENOENT) {
            folder->keyFd_ =
                ::open(keyFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (folder->keyFd_ >= 0 && !writeAll(folder->keyFd_, randomBytes(kKeyLength))) {
                // Saved before the unlink, which may change errno. A key cut short must go, since
                // its wrong length would make readKey refuse it in later runs.
                const int error = errno;
                ::unlink(keyFile.c_str());
                fail(
                    u"Der Schl\u00FCssel der Installationsprotokolle \u201E%1\u201C kann nicht geschrieben "
                    u"werden: %2.",
                    keyFile, error);
            }
        }
        if (folder->keyFd_ < 0) {
            fail(
                u"Der Schl\u00FCssel der Installationsprotokolle \u201E%1\u201C kann nicht ge\u00F6ffnet "
                u"werden: %2.",
                keyFile, errno);
        }
        if (!readKey(folder->keyFd_, folder->folder_, folder->key_)) {
            fail(
                u"Der Schl\u00FCssel der Installationsprotokolle \u201E%1\u201C geh\u00F6rt nicht Ihnen "
                u"allein "
                u"oder ist besch\u00E4digt. Ohne ihn l\u00E4sst sich keine Installation sicher "
                u"r\u00FCckg\u00E4ngig machen; entfernen Sie ihn, wenn gerade keine Installation l\u00E4uft.",
                keyFile, 0);
        }
        // A killed run with the same process number may have left its journal here, so a taken
        // name is tried again with new letters, for attempts 0 to 20; other errors end it at once.
        for (int attempt = 0; folder->journalFd_ < 0; ++attempt) {
            folder->journal_ = folder->folder_ / (std::to_string(::getpid()) + "-" + randomLetters(6) +
                                                  std::string(kJournalEnding));
            folder->journalFd_ = ::open(folder->journal_.c_str(),
                                        O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (folder->journalFd_ < 0 && (errno != EEXIST || attempt == 20)) {
                fail(u"Das Protokoll der Installation (%1) kann nicht angelegt werden: %2.", folder->journal_,
                     errno);
            }
        }
        ::flock(folder->journalFd_, LOCK_EX);  // a new file of our own: nobody else holds it
    } catch (...) {
        // Without a descriptor the name was not created by this run and may belong to another's
        // journal. The empty path makes the unlink below do nothing.
        if (folder->journalFd_ < 0) {
            folder->journal_.clear();
        }
        ::unlink(folder->journal_.c_str());
        // Calls tidy directly because the prefix is already locked here, while removeJournal would
        // take that lock itself.
        folder->tidy(folder->prefixMade_);
        throw;
    }
    return folder;
}

std::unique_ptr<JournalFolder> JournalFolder::forRecovery() {
    std::unique_ptr<JournalFolder> folder(new JournalFolder());
    folder->prefixPath_ = prefixFolder();
    folder->folder_ = folder->prefixPath_ / kJournalFolderName;
    std::error_code failed;
    // No journal folder means that there is nothing to recover; the caller takes the null pointer
    // as that.
    if (!fs::is_directory(folder->folder_, failed)) {
        return nullptr;
    }
    folder->prefix_ = fs::weakly_canonical(fs::absolute(folder->prefixPath_, failed), failed).native();
    // A missing key leaves keyFd_ at -1 and key_ empty, and the journals are still listed, so that
    // the recovery can deal with them.
    folder->keyFd_ = ::open((folder->folder_ / kKeyName).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (folder->keyFd_ >= 0 && !readKey(folder->keyFd_, folder->folder_, folder->key_)) {
        ::close(folder->keyFd_);  // not the user's alone: neither its key nor its locks count
        folder->keyFd_ = -1;
    }
    return folder;
}

JournalFolder::~JournalFolder() {
    if (journalFd_ >= 0) {
        ::close(journalFd_);
    }
    if (keyFd_ >= 0) {
        ::close(keyFd_);  // releases the locks of the targets
    }
}

std::vector<fs::path> JournalFolder::journals() const {
    std::vector<fs::path> found;
    std::error_code failed;
    // A folder that cannot be opened gives an iterator at its end and thus an empty list instead
    // of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, failed)) {
        if (entry.path().native().ends_with(kJournalEnding)) {
            found.push_back(entry.path());
        }
    }
    // By name, as a directory has no fixed order. This is not the order of age: "1000-..." comes
    // before "999-...".
    std::sort(found.begin(), found.end());
    return found;
}

bool JournalFolder::lockTarget(const fs::path& target) {
    // Without an accepted key file there is nothing to lock on, so the target counts as free.
    if (keyFd_ < 0) {
        return true;
    }
    // Zeroed because F_OFD_SETLK demands l_pid 0. Such a lock belongs to the open file, not to the
    // process: asking again through keyFd_ is granted. The byte may lie far behind the key's 32
    // bytes, since locks may reach past a file's end.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = lockOffset(target);
    lock.l_len = 1;
    while (::fcntl(keyFd_, F_OFD_SETLK, &lock) != 0) {
        if (errno == EAGAIN || errno == EACCES) {
            return false;
        }
        if (errno != EINTR) {
            return true;  // a file system without such locks: the checks of every undo remain
        }
    }
    return true;
}

// Tries each journal's lock without waiting. The caller names its own journal in `except`, because
// an flock taken through another descriptor would refuse this attempt even within one process.
bool JournalFolder::otherRunsGoing(const fs::path& except) const {
    for (const fs::path& journal : journals()) {
        if (journal == except) {
            continue;
        }
        const int fd = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // A shared lock, so that two runs asking at the same moment do not take each other's
        // attempt for a running installation. Errors other than "held" do not count as going.
        const bool going = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        if (going) {
            return true;
        }
    }
    return false;
}

void JournalFolder::removeJournal(const fs::path& journal, bool prefixMade) {
    const FolderLock lock(prefixPath_);  // without it, still tidy as far as it goes
    // An empty path is allowed and asks for the tidying alone.
    if (!journal.empty()) {
        ::unlink(journal.c_str());
    }
    tidy(prefixMade);
}

// The caller should hold the prefix lock. Works from the inside out: key, journal folder, prefix.
// rmdir refuses a folder that is not empty, so a journal put aside keeps its folder, and a
// registry in the prefix keeps the prefix.
void JournalFolder::tidy(bool prefixMade) {
    // The key must stay as long as a journal lies here, whether going or abandoned, because its
    // lines can be checked only with that key.
    if (!journals().empty()) {
        return;
    }
    if (!key_.empty()) {
        ::unlink((folder_ / kKeyName).c_str());
    }
    ::rmdir(folder_.c_str());  // only when nothing else lies there
    // True only when the run this journal belongs to made the prefix; a folder that was there
    // before stays, even when empty.
    if (prefixMade) {
        ::rmdir(prefixPath_.c_str());
    }
}

}  // namespace nirq
