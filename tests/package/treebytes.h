#pragma once
// Hand-made tree file bytes for tests: nodes the writer would never produce (no name block, an
// attribute without a value), damaged lengths, and a walk over the headers of a file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nirq::test {

struct NodeFlags {
    bool name = false;
    bool value = false;
    bool attributes = false;
    bool children = false;
    bool next = false;
    bool operator==(const NodeFlags&) const = default;
};

// A 42-byte node header with the given flags and zero in every reserved field.
std::string header(NodeFlags flags);
// A block: the length field, 4 reserved bytes, the bytes.
std::string block(std::string_view bytes);
// A block whose length field says `length` whatever follows it.
std::string blockHead(std::int32_t length);

// The flags of every node in file order, and the offset of each header. Nodes lie one after
// the other (header, then name and value blocks), so a plain walk finds them all.
struct NodeInFile {
    std::size_t offset;
    NodeFlags flags;
};
std::vector<NodeInFile> nodesInFileOrder(std::string_view file);

}  // namespace nirq::test
