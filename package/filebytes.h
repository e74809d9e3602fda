#pragma once
// The immutable bytes of a tree file: an open descriptor of the file, read with pread, or bytes
// handed over in memory. Nodes and streams refer to them; whoever refers keeps them alive
// through a shared pointer.
//
// The file is never mapped into memory: a mapped file that shrinks while it is open kills the
// program with SIGBUS at the first touch of a lost page, while a read simply comes back short.
// The file is remembered as it was opened (inode, size, modification and change time), so that a
// package that is replaced or overwritten while it is in use is noticed instead of read half old,
// half new. The change time (ctime) also shows a write whose modification time was set back.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace nirq {

class FileBytes {
public:
    // Opens the file for reading. Throws TXMLFileError if it cannot be opened or is not a
    // regular file (a folder, a named pipe, a device); opening never waits.
    static std::shared_ptr<const FileBytes> open(const std::filesystem::path& file);
    static std::shared_ptr<const FileBytes> own(std::string bytes);

    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // The size the file had when it was opened.
    std::size_t size() const { return size_; }
    // The bytes handed over in memory; empty for a file.
    std::string_view heldBytes() const { return owned_; }
    // An open, read-only descriptor of the file; -1 for bytes held in memory.
    int descriptor() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }

    // Copies up to `length` bytes from `offset` into `target`. Returns the number copied (fewer
    // only at the end, or where the file has shrunk), or -1 if the file cannot be read (errno
    // tells why).
    std::int64_t readAt(std::uint64_t offset, char* target, std::size_t length) const;

    // Whether the file is still the one that was opened, unchanged: the same inode at its path,
    // with the size, modification time and change time it had. Always true for bytes held in
    // memory. A new name or new permissions of the file count as a change too.
    bool unchanged() const;

private:
    FileBytes() = default;

    std::string owned_;
    std::filesystem::path path_;
    int fd_ = -1;
    std::size_t size_ = 0;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    timespec modified_{};
    timespec changed_{};
};

}  // namespace nirq
