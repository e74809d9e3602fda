#pragma once
// Decodes the nodes of a tree file. The file is a depth-first dump: a node's 42-byte header,
// its name and value blocks, then its attribute list, its child list and its next sibling,
// each present only if the header's flag says so. Decoding keeps its own stack of the lists
// still to come, so neither long lists nor deep nesting use the call stack.

#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "filebytes.h"
#include "xml.h"

namespace nirq {

struct DecodedTree {
    std::deque<TXMLNode> nodes;  // a deque keeps every node at its address while it grows
    // Copies of the names and short values of a file, which nodes refer to.
    std::vector<std::unique_ptr<char[]>> shortBlocks;
    const TXMLNode* root = nullptr;
};

// Throws TXMLFileError naming `name` and the offset of the damage.
DecodedTree decodeTree(const FileBytes& file, const std::filesystem::path& name);

}  // namespace nirq
