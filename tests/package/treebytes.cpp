/*
 * Assembles tree file bytes by hand and walks the headers of a finished file. Headers and blocks
 * come back as strings that a test joins in file order, without any check that flags and blocks
 * agree. The walk relies on the same layout: 42 header bytes with flags at 24 and 26 to 29, then
 * blocks with an 8-byte head.
 */
#include "treebytes.h"

#include <stdexcept>

namespace nirq::test {
namespace {

// Lowest byte first: 2C 01 00 00 gives 300. Reading past the end throws through at().
std::int32_t lengthAt(std::string_view file, std::size_t offset) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        bits |= std::uint32_t{static_cast<unsigned char>(file.at(offset + i))} << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

}  // namespace

std::string header(NodeFlags flags) {
    std::string bytes(42, '\0');
    bytes[24] = flags.name ? 1 : 0;
    bytes[26] = flags.value ? 1 : 0;
    bytes[27] = flags.attributes ? 1 : 0;
    bytes[28] = flags.children ? 1 : 0;
    bytes[29] = flags.next ? 1 : 0;
    return bytes;
}

std::string blockHead(std::int32_t length) {
    std::string bytes(8, '\0');
    const auto bits = static_cast<std::uint32_t>(length);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return bytes;
}

std::string block(std::string_view bytes) {
    return blockHead(static_cast<std::int32_t>(bytes.size())) + std::string(bytes);
}

std::vector<NodeInFile> nodesInFileOrder(std::string_view file) {
    std::vector<NodeInFile> nodes;
    std::size_t offset = 0;
    while (offset < file.size()) {
        const NodeFlags flags{file.at(offset + 24) != 0, file.at(offset + 26) != 0, file.at(offset + 27) != 0,
                              file.at(offset + 28) != 0, file.at(offset + 29) != 0};
        nodes.push_back({offset, flags});
        offset += 42;
        // Only these two flags announce blocks; the others announce further nodes, which the walk
        // meets anyway.
        for (const bool present : {flags.name, flags.value}) {
            if (present) {
                offset += 8 + static_cast<std::size_t>(lengthAt(file, offset));
            }
        }
    }
    if (offset != file.size()) {
        throw std::runtime_error("the last node runs past the end of the file");
    }
    return nodes;
}

}  // namespace nirq::test
