#include "filebytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "xmlerror.h"

namespace nirq {
namespace {

[[noreturn]] void throwUnreadable(const std::filesystem::path& file, const std::string& reason) {
    throw TXMLFileError(
        file, std::nullopt,
        "Die Datei \u201e" + file.string() + "\u201c kann nicht gelesen werden: " + reason + ".");
}

}  // namespace

std::shared_ptr<const FileBytes> FileBytes::map(const std::filesystem::path& file) {
    std::shared_ptr<FileBytes> bytes(new FileBytes());
    bytes->fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (bytes->fd_ < 0) {
        throwUnreadable(file, std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(bytes->fd_, &info) != 0) {
        throwUnreadable(file, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        throwUnreadable(file, "sie ist keine gew\u00f6hnliche Datei");
    }
    if (info.st_size == 0) {
        return bytes;  // nothing to map; the reader reports the missing root node
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, bytes->fd_, 0);
    if (mapping == MAP_FAILED) {
        throwUnreadable(file, std::strerror(errno));
    }
    bytes->mapping_ = mapping;
    bytes->mappingSize_ = size;
    bytes->view_ = std::string_view(static_cast<const char*>(mapping), size);
    return bytes;
}

std::shared_ptr<const FileBytes> FileBytes::own(std::string bytes) {
    std::shared_ptr<FileBytes> result(new FileBytes());
    result->owned_ = std::move(bytes);
    result->view_ = result->owned_;
    return result;
}

FileBytes::~FileBytes() {
    if (mapping_ != nullptr) {
        ::munmap(mapping_, mappingSize_);
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::int64_t FileBytes::readAt(std::uint64_t offset, char* target, std::size_t length) const {
    if (offset >= view_.size()) {
        return 0;
    }
    length = std::min<std::size_t>(length, view_.size() - offset);
    if (fd_ < 0) {
        std::copy_n(view_.data() + offset, length, target);
        return static_cast<std::int64_t>(length);
    }
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd_, target + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;  // the file has shrunk since it was mapped
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

}  // namespace nirq
