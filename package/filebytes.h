#pragma once
// The immutable bytes of a loaded tree file: a read-only memory mapping of the file, or bytes
// handed over in memory. Nodes and streams refer to them; whoever refers keeps them alive
// through a shared pointer.

#include <cstddef>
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

    std::string_view bytes() const { return view_; }
    // An open, read-only descriptor of the mapped file; -1 for bytes held in memory.
    int descriptor() const { return fd_; }

    // Hands the whole pages inside [offset, offset + length) of a mapping back to the system.
    // The bytes stay readable: a later access reads them again from the file (normally from
    // the page cache). Nothing happens for bytes held in memory.
    void release(std::size_t offset, std::size_t length) const;

private:
    FileBytes() = default;

    std::string owned_;
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    int fd_ = -1;
    std::string_view view_;
};

}  // namespace nirq
