#pragma once
// Layout of the tree file shared by the reader and the writer. All integers are little-endian.
//
// Node header (42 bytes): six reserved 4-byte slots, then the flags HasName (24), a reserved
// byte (25), HasValue (26), HasAttributes (27), HasChildren (28), HasNext (29), then 12
// reserved bytes. A flag is set when its byte is nonzero. A block (name or value) is a signed
// 32-bit length, 4 reserved bytes and that many bytes of data.

#include <cstddef>
#include <cstdint>

namespace nirq::treeformat {

constexpr std::size_t kHeaderSize = 42;
constexpr std::size_t kHasName = 24;
constexpr std::size_t kHasValue = 26;
constexpr std::size_t kHasAttributes = 27;
constexpr std::size_t kHasChildren = 28;
constexpr std::size_t kHasNext = 29;

constexpr std::size_t kBlockHeadSize = 8;
constexpr std::int32_t kMaxBlockLength = INT32_MAX;

}  // namespace nirq::treeformat
