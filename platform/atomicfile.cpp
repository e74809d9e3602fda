#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/codepage.h"

namespace nirq {
namespace {

// The process's umask, read without changing it (changing it would race with other threads).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        }
    }
    return 022;
}

mode_t modeFor(const std::filesystem::path& target, FileMode mode) {
    if (mode == FileMode::Regular) {
        struct stat existing {};
        if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            return existing.st_mode & 07777;
        }
    }
    const mode_t wanted = mode == FileMode::Executable ? 0777 : 0666;
    return wanted & ~currentUmask();
}

// German reasons for the failures a user can do something about; the rest in the system's words.
std::string reasonText(int errorNumber) {
    switch (errorNumber) {
        case EACCES:
        case EPERM:
            return qstringToAnsi(QStringLiteral(u"Zugriff verweigert"));
        case ENOSPC:
        case EDQUOT:
            return qstringToAnsi(QStringLiteral(u"Nicht genügend Speicherplatz auf dem Datenträger"));
        case EROFS:
            return qstringToAnsi(QStringLiteral(u"Der Datenträger ist schreibgeschützt"));
        case ENOENT:
            return qstringToAnsi(QStringLiteral(u"Der Ordner existiert nicht"));
        case ENOTDIR:
            return qstringToAnsi(QStringLiteral(u"Ein Teil des Pfades ist kein Ordner"));
        case EISDIR:
            return qstringToAnsi(QStringLiteral(u"Am Ziel steht ein Ordner"));
        case ENAMETOOLONG:
            return qstringToAnsi(QStringLiteral(u"Der Name ist zu lang"));
        case EIO:
            return qstringToAnsi(QStringLiteral(u"Ein-/Ausgabefehler"));
        default:
            return qstringToAnsi(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, FileMode mode)
    : target_(std::move(target)), mode_(mode) {}

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

bool AtomicFileWriter::fail(int errorNumber) {
    if (error_.empty()) {
        error_ = reasonText(errorNumber);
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
}

bool AtomicFileWriter::open() {
    if (!error_.empty()) {
        return false;
    }
    if (target_.filename().empty()) {
        return fail(EISDIR);
    }
    const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
    std::string pattern = (folder / ("." + target_.filename().string() + ".nirq-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd_ < 0) {
        return fail(errno);
    }
    temporary_ = buffer.data();
    if (::fchmod(fd_, modeFor(target_, mode_)) != 0) {
        return fail(errno);
    }
    return true;
}

bool AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) {
        return false;
    }
    if (!writeAll(fd_, bytes.data(), bytes.size())) {
        return fail(errno);
    }
    return true;
}

bool AtomicFileWriter::copyFrom(int sourceFd, std::uint64_t offset, std::uint64_t length) {
    if (fd_ < 0) {
        return false;
    }
    auto sourceOffset = static_cast<off_t>(offset);
    bool kernelCopy = true;
    while (length > 0 && kernelCopy) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(length, 1u << 30));
        const ssize_t copied = ::copy_file_range(sourceFd, &sourceOffset, fd_, nullptr, chunk, 0);
        if (copied > 0) {
            length -= static_cast<std::uint64_t>(copied);
        } else if (copied == 0) {
            return fail(EIO);  // the source ended before `length` bytes
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
            kernelCopy = false;  // across file systems or not supported here: copy in user space
        } else {
            return fail(errno);
        }
    }
    std::vector<char> buffer(length > 0 ? 1u << 20 : 0);
    while (length > 0) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
        const ssize_t got = ::pread(sourceFd, buffer.data(), chunk, sourceOffset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return fail(got == 0 ? EIO : errno);
        }
        if (!writeAll(fd_, buffer.data(), static_cast<std::size_t>(got))) {
            return fail(errno);
        }
        sourceOffset += got;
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
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        return fail(errno);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return fail(errno);
    }
    temporary_.clear();
    if (durable) {
        const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
        if (const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
            ::fsync(dirFd);  // the rename itself; a failure here loses nothing that is not on disk yet
            ::close(dirFd);
        }
    }
    return true;
}

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, FileMode mode,
                         bool durable, std::string* error) {
    AtomicFileWriter writer(target, mode);
    const bool ok = writer.open() && writer.write(bytes) && writer.commit(durable);
    if (!ok && error) {
        *error = writer.error();
    }
    return ok;
}

}  // namespace nirq
