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

std::size_t pageSize() {
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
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

void FileBytes::release(std::size_t offset, std::size_t length) const {
    if (mapping_ == nullptr || offset >= mappingSize_) {
        return;
    }
    const std::size_t end = offset + std::min(length, mappingSize_ - offset);
    const std::size_t page = pageSize();
    const std::size_t first = (offset + page - 1) / page * page;
    // The last, partial page of the file counts as whole: nothing follows it.
    const std::size_t last = end == mappingSize_ ? (end + page - 1) / page * page : end / page * page;
    if (last > first) {
        ::madvise(static_cast<char*>(mapping_) + first, last - first, MADV_DONTNEED);
    }
}

}  // namespace nirq
