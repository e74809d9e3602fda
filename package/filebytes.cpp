/*
 * Serves bytes through one interface, from an open file or from a string in memory; a negative fd_
 * marks memory. Opening records the file's identity, size and times, readAt stays within the
 * recorded size, and unchanged compares the record with the present state. A reader that needs all
 * its bytes from one state of the file calls unchanged after its last read.
 */
#include "filebytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/codepage.h"
#include "platform/systemerror.h"
#include "xmlerror.h"

namespace nirq {
namespace {

[[noreturn]] void throwUnreadable(const std::filesystem::path& file, const std::string& reason) {
    throw TXMLFileError(
        file, TXMLFileError::Kind::Unreadable, reason,
        "Die Datei \u201e" + file.string() + "\u201c kann nicht gelesen werden: " + reason + ".");
}

// The system's text passes from Windows-1252 to UTF-8, so that it can be joined to the UTF-8
// messages.
std::string reasonOf(int errorNumber) {
    return ansiToQString(systemErrorText(errorNumber)).toStdString();
}

}  // namespace

std::shared_ptr<const FileBytes> FileBytes::open(const std::filesystem::path& file) {
    // The object exists before the descriptor, so each throw below closes it through the
    // destructor. The private constructor rules out make_shared.
    std::shared_ptr<FileBytes> bytes(new FileBytes());
    bytes->path_ = file;
    // Non-blocking, so that a named pipe does not wait for a writer; it is refused below.
    bytes->fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (bytes->fd_ < 0) {
        if (errno == ENOENT) {
            throw TXMLFileError(file, TXMLFileError::Kind::Missing, reasonOf(ENOENT),
                                "Die Datei \u201e" + file.string() + "\u201c wurde nicht gefunden.");
        }
        throwUnreadable(file, reasonOf(errno));
    }
    struct stat info {};
    // Asks the descriptor, not the path, so the file tested is the very one that will be read.
    if (::fstat(bytes->fd_, &info) != 0) {
        throwUnreadable(file, reasonOf(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        throwUnreadable(file, "Keine gew\u00f6hnliche Datei");
    }
    bytes->size_ = static_cast<std::size_t>(info.st_size);
    bytes->device_ = info.st_dev;
    bytes->inode_ = info.st_ino;
    bytes->modified_ = info.st_mtim;
    bytes->changed_ = info.st_ctim;
    return bytes;
}

std::shared_ptr<const FileBytes> FileBytes::own(std::string bytes) {
    std::shared_ptr<FileBytes> result(new FileBytes());
    result->owned_ = std::move(bytes);
    result->size_ = result->owned_.size();
    return result;
}

FileBytes::~FileBytes() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::int64_t FileBytes::readAt(std::uint64_t offset, char* target, std::size_t length) const {
    if (offset >= size_) {
        return 0;
    }
    // offset is below size_ here, so the subtraction cannot wrap. With size_ 10, offset 8 and
    // length 5, 2 bytes are copied.
    length = std::min<std::size_t>(length, size_ - offset);
    if (fd_ < 0) {
        std::copy_n(owned_.data() + offset, length, target);
        return static_cast<std::int64_t>(length);
    }
    std::size_t done = 0;
    while (done < length) {
        // pread may deliver less than asked, so the loop goes on behind the bytes it has. It
        // leaves the descriptor's position alone, so readers sharing the object do not disturb
        // each other.
        const ssize_t got = ::pread(fd_, target + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;  // the file has shrunk since it was opened
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool FileBytes::unchanged() const {
    if (fd_ < 0) {
        return true;
    }
    struct stat now {};
    struct stat atPath {};
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    // fstat sees the opened file and finds an overwrite; stat sees the path and finds another file
    // put in its place. If either call fails, for instance because the path is gone, the file
    // counts as changed.
    return ::fstat(fd_, &now) == 0 && static_cast<std::size_t>(now.st_size) == size_ &&
           same(now.st_mtim, modified_) && same(now.st_ctim, changed_) &&
           ::stat(path_.c_str(), &atPath) == 0 && atPath.st_dev == device_ && atPath.st_ino == inode_;
}

}  // namespace nirq
