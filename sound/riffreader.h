#pragma once
// A reader for the chunk structure of RIFF files. It walks chunks the way the classic multimedia
// file functions do: descend into a chunk (optionally searching for an id inside a parent),
// read, ascend to the chunk's end, seek. Sources are a file or a block of memory.

#include <cstdint>
#include <fstream>
#include <span>

namespace nirq {

// Four-character code, first character in the lowest byte.
constexpr std::uint32_t fourCC(const char (&code)[5]) {
    return static_cast<std::uint8_t>(code[0]) | static_cast<std::uint8_t>(code[1]) << 8 |
           static_cast<std::uint8_t>(code[2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[3])) << 24;
}

// Random-access bytes to read chunks from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies up to into.size() bytes from `offset`; returns how many were available.
    virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) override;

private:
    std::span<const std::uint8_t> bytes_;
};

// Reads from an open file stream; the stream stays its owner's.
class FileSource : public ByteSource {
public:
    explicit FileSource(std::ifstream& file);
    std::uint64_t size() const override { return size_; }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) override;

private:
    std::ifstream& file_;
    std::uint64_t size_ = 0;
};

struct RiffChunk {
    std::uint32_t id = 0;
    std::uint32_t size = 0;        // bytes of contents, without the header and the pad byte
    std::uint32_t formType = 0;    // only for "RIFF" and "LIST" chunks
    std::uint64_t dataOffset = 0;  // offset of the first byte of the contents
};

class RiffReader {
public:
    explicit RiffReader(ByteSource& source) : source_(source) {}

    // Reads the chunk header at the current position into `chunk` and leaves the position at
    // its contents (behind the form type of a "RIFF" or "LIST" chunk).
    bool descend(RiffChunk& chunk);
    // Searches from the current position for a chunk with the id `id`, skipping others, but
    // not past the end of `parent`'s contents.
    bool descendToChunk(RiffChunk& chunk, std::uint32_t id, const RiffChunk& parent);
    // Moves to the end of the chunk (past its pad byte); false when its contents are truncated.
    bool ascend(const RiffChunk& chunk);
    // Reads from the current position and moves past what was read.
    std::size_t read(std::span<std::uint8_t> into);
    bool seek(std::uint64_t offset);

    std::uint64_t position() const { return position_; }
    std::uint64_t size() const { return source_.size(); }

private:
    ByteSource& source_;
    std::uint64_t position_ = 0;
};

}  // namespace nirq
