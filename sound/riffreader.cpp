/*
 * Walks RIFF chunks over a ByteSource by means of one position that descend, ascend, read and seek
 * all move. The sources answer a read past their end with a short count, which descend turns into
 * false. A RiffChunk stores absolute offsets, so a caller can keep it and pass it back later as a
 * parent or to ascend, wherever the position is by then.
 */
#include "riffreader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace nirq {
namespace {

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::size_t MemorySource::readAt(std::uint64_t offset, std::span<std::uint8_t> into) {
    if (offset >= bytes_.size()) {
        return 0;
    }
    // The offset is below the size here, so the subtraction cannot wrap around.
    const std::size_t count = std::min<std::uint64_t>(into.size(), bytes_.size() - offset);
    if (count == 0) {
        return 0;  // an empty span may carry a null pointer, which memcpy must not see
    }
    std::memcpy(into.data(), bytes_.data() + offset, count);
    return count;
}

FileSource::FileSource(std::ifstream& file) : file_(file) {
    file_.clear();
    file_.seekg(0, std::ios::end);
    const auto end = file_.tellg();
    // A stream that cannot tell its end counts as empty, so readAt then returns 0.
    size_ = end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

std::size_t FileSource::readAt(std::uint64_t offset, std::span<std::uint8_t> into) {
    if (offset >= size_ || into.empty()) {
        return 0;
    }
    // A read that ran into the end leaves error bits behind, and with those set the next seek
    // would fail.
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(into.size()));
    return static_cast<std::size_t>(file_.gcount());
}

bool RiffReader::descend(RiffChunk& chunk) {
    std::array<std::uint8_t, 8> header{};
    if (source_.readAt(position_, header) != header.size()) {
        return false;
    }
    chunk.id = littleEndian32(header.data());
    chunk.size = littleEndian32(header.data() + 4);
    chunk.formType = 0;
    chunk.dataOffset = position_ + header.size();
    position_ = chunk.dataOffset;
    if (chunk.id == fourCC("RIFF") || chunk.id == fourCC("LIST")) {
        std::array<std::uint8_t, 4> form{};
        if (source_.readAt(position_, form) != form.size()) {
            return false;
        }
        chunk.formType = littleEndian32(form.data());
        position_ += form.size();
    }
    return true;
}

bool RiffReader::descendToChunk(RiffChunk& chunk, std::uint32_t id, const RiffChunk& parent) {
    const std::uint64_t parentEnd = parent.dataOffset + parent.size;
    while (position_ + 8 <= parentEnd) {
        if (!descend(chunk)) {
            return false;
        }
        if (chunk.id == id) {
            return true;
        }
        // Counts from dataOffset, not from the position, which descend has moved behind the form
        // type of a "LIST". A chunk with contents at 20 and size 5 is followed by one at 26,
        // because odd sizes are padded.
        position_ = chunk.dataOffset + chunk.size + (chunk.size & 1);
    }
    return false;
}

bool RiffReader::ascend(const RiffChunk& chunk) {
    const std::uint64_t end = chunk.dataOffset + chunk.size;
    if (end > source_.size()) {
        return false;
    }
    // The pad byte is not part of the check above, so a last chunk of odd size passes without one;
    // the position may then lie one past the end, where reads return 0.
    position_ = end + (chunk.size & 1);
    return true;
}

std::size_t RiffReader::read(std::span<std::uint8_t> into) {
    const std::size_t count = source_.readAt(position_, into);
    position_ += count;
    return count;
}

bool RiffReader::seek(std::uint64_t offset) {
    if (offset > source_.size()) {
        return false;
    }
    position_ = offset;
    return true;
}

}  // namespace nirq
