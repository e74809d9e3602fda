#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "platform/filecontent.h"
#include "platform/systemerror.h"

namespace nirq {
namespace {

// The mode of the regular file that the new one replaces, if there is one.
std::optional<mode_t> replacedFileMode(const std::filesystem::path& target) {
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        return existing.st_mode & 07777;
    }
    return std::nullopt;
}

// A short name for a temporary file that no other writer picks: ".nirq-" and six random
// letters and digits. Short, so that a target name of any allowed length can be written.
constexpr std::string_view kTemporaryStart = ".nirq-";
constexpr std::size_t kTemporaryLetters = 6;

std::string temporaryName() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::string name(kTemporaryStart);
    for (std::size_t i = 0; i < kTemporaryLetters; ++i) {
        name.push_back(kLetters[random() % (sizeof kLetters - 1)]);
    }
    return name;
}

std::filesystem::path folderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// An unnamed file is given its name through /proc/self/fd; without /proc it cannot be.
bool canLinkUnnamedFiles() {
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

std::string descriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Whether an unnamed file cannot be made in that folder for want of support (an old kernel, a
// file system without O_TMPFILE), so that a named temporary file must do.
bool needsNamedTemporary(int errorNumber) {
    return errorNumber == EOPNOTSUPP || errorNumber == EISDIR || errorNumber == EINVAL;
}

// The failures of copy_file_range that say only that these two files cannot be copied inside
// the kernel (other file systems, an old kernel, a file system without support).
bool needsBufferedCopy(int errorNumber) {
    return errorNumber == EXDEV || errorNumber == EINVAL || errorNumber == ENOSYS ||
           errorNumber == EOPNOTSUPP || errorNumber == EPERM;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, FileMode mode, NamingWatcher watcher)
    : target_(std::move(target)), mode_(mode), watcher_(std::move(watcher)) {}

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

bool AtomicFileWriter::fail(int errorNumber) {
    if (error_.empty()) {
        error_ = systemErrorText(errorNumber);
    }
    discard();
    return false;
}

void AtomicFileWriter::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    unnamed_ = false;
}

bool AtomicFileWriter::open() {
    if (!error_.empty()) {
        return false;
    }
    if (target_.filename().empty()) {
        return fail(EISDIR);
    }
    const std::filesystem::path folder = folderOf(target_);
    // Created with the mode the file is to have, so that the umask applies as for any new file.
    const mode_t mode = mode_ == FileMode::Executable ? 0777 : 0666;
    // An unnamed file vanishes with the process that writes it, whatever ends it.
    if (canLinkUnnamedFiles()) {
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ < 0 && !needsNamedTemporary(errno)) {
            return fail(errno);
        }
        unnamed_ = fd_ >= 0;
    }
    for (int attempt = 0; fd_ < 0; ++attempt) {
        const std::filesystem::path candidate = folder / temporaryName();
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            temporary_ = candidate;
        } else if (errno != EEXIST || attempt == 100) {
            return fail(errno);
        }
    }
    // A named temporary file has its name from the start: the watcher learns of it at once.
    if (!unnamed_ && !tellWatcher()) {
        return false;
    }
    if (mode_ == FileMode::Regular) {
        if (const std::optional<mode_t> replaced = replacedFileMode(target_);
            replaced && ::fchmod(fd_, *replaced) != 0) {
            return fail(errno);
        }
    }
    return true;
}

bool AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) {
        return false;
    }
    if (!writeAll(fd_, bytes)) {
        return fail(errno);
    }
    return true;
}

bool AtomicFileWriter::copyFrom(int source, std::uint64_t offset, std::uint64_t length) {
    if (fd_ < 0) {
        return false;
    }
    constexpr std::uint64_t kLargestStep = 1 << 30;
    auto from = static_cast<loff_t>(offset);
    while (length > 0) {
        const ssize_t copied =
            ::copy_file_range(source, &from, fd_, nullptr, std::min(length, kLargestStep), 0);
        if (copied > 0) {
            length -= static_cast<std::uint64_t>(copied);
        } else if (copied == 0) {
            return fail(EIO);  // the source is shorter than it said
        } else if (errno == EINTR) {
            continue;
        } else if (needsBufferedCopy(errno)) {
            break;
        } else {
            return fail(errno);
        }
    }
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, 256 << 10)));
    while (length > 0) {
        const ssize_t got =
            ::pread(source, buffer.data(), std::min<std::uint64_t>(length, buffer.size()), from);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return fail(got == 0 ? EIO : errno);
        }
        if (!writeAll(fd_, std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
            return fail(errno);
        }
        from += got;
        length -= static_cast<std::uint64_t>(got);
    }
    return true;
}

bool AtomicFileWriter::commit(bool durable) {
    if (fd_ < 0) {
        return false;
    }
    if (durable && ::fsync(fd_) != 0) {
        return fail(errno);
    }
    if (!tellWatcher()) {
        return false;
    }
    if (unnamed_ && !nameUnnamedFile()) {
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        return fail(errno);
    }
    if (!temporary_.empty()) {
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            return fail(errno);
        }
        temporary_.clear();
    }
    if (durable) {
        if (const int dirFd = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            dirFd >= 0) {
            ::fsync(dirFd);  // the rename itself; a failure here loses nothing that is not on disk yet
            ::close(dirFd);
        }
    }
    return true;
}

// Throws what the watcher throws, after discarding the file.
bool AtomicFileWriter::tellWatcher() {
    if (!watcher_) {
        return true;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return fail(errno);
    }
    try {
        watcher_(FileIdentity::of(info));
    } catch (...) {
        discard();
        throw;
    }
    return true;
}

bool AtomicFileWriter::nameUnnamedFile() {
    const std::string source = descriptorPath(fd_);
    // Where nothing stands at the target, the file gets its name in one step.
    struct stat existing {};
    if (::lstat(target_.c_str(), &existing) != 0 && errno == ENOENT) {
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            unnamed_ = false;
            return true;
        }
        if (errno != EEXIST) {
            return fail(errno);
        }
    }
    // Otherwise through a short-lived temporary name, renamed over what stands there.
    for (int attempt = 0;; ++attempt) {
        const std::filesystem::path candidate = folderOf(target_) / temporaryName();
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = candidate;
            unnamed_ = false;
            return true;
        }
        if (errno != EEXIST || attempt == 100) {
            return fail(errno);
        }
    }
}

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, FileMode mode,
                         bool durable, std::string* error, const NamingWatcher& watcher) {
    AtomicFileWriter writer(target, mode, watcher);
    const bool ok = writer.open() && writer.write(bytes) && writer.commit(durable);
    if (!ok && error) {
        *error = writer.error();
    }
    return ok;
}

bool isTemporaryFileName(std::string_view name) {
    return name.size() == kTemporaryStart.size() + kTemporaryLetters && name.starts_with(kTemporaryStart) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kTemporaryStart.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

void removeStrayTemporaries(const std::filesystem::path& folder) {
    std::error_code failed;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder, failed)) {
        if (isTemporaryFileName(entry.path().filename().native()) && entry.is_regular_file(failed)) {
            ::unlink(entry.path().c_str());
        }
    }
}

}  // namespace nirq
