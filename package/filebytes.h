#pragma once
// The immutable bytes of a loaded tree file: a read-only memory mapping of the file together
// with an open descriptor of it, or bytes handed over in memory. Nodes and streams refer to
// them; whoever refers keeps them alive through a shared pointer.
//
// Touching a page of a mapping for the first time costs a page fault, which on some machines
// is far dearer than a read of the same bytes. So the reader and streams fetch bytes with
// readAt (a plain read from the descriptor) and leave the mapping for those who ask for a
// value's bytes in place.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace nirq {

class FileBytes {
public:
    // Maps the file read-only. Throws TXMLFileError if it cannot be opened or mapped.
    static std::shared_ptr<const FileBytes> map(const std::filesystem::path& file);
    static std::shared_ptr<const FileBytes> own(std::string bytes);

    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // All bytes, in place.
    std::string_view bytes() const { return view_; }
    std::size_t size() const { return view_.size(); }
    // An open, read-only descriptor of the mapped file; -1 for bytes held in memory.
    int descriptor() const { return fd_; }

    // Copies up to `length` bytes from `offset` into `target` without touching the mapping.
    // Returns the number copied (fewer only at the end), or -1 if the file cannot be read
    // (errno tells why).
    std::int64_t readAt(std::uint64_t offset, char* target, std::size_t length) const;

private:
    FileBytes() = default;

    std::string owned_;
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    int fd_ = -1;
    std::string_view view_;
};

}  // namespace nirq
