#pragma once
// Writes tree files that TXML reads: the root element, its attributes and children, depth
// first. An element's name block is written when the name is not empty, an attribute always
// gets a value block (an empty value is a block of length 0), elements get no value block, and
// every reserved field is zero, so the same tree always gives the same bytes.

#include <QIODevice>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace nirq {

// A value taken from a file when the tree is written, so large files never sit in memory.
struct FileContent {
    std::filesystem::path path;
};

// A value that is the SHA-256 of an earlier attribute of the same element, named here: 64
// lower-case hexadecimal digits, computed from that attribute's bytes as they are written, so
// that a file is read only once.
struct Sha256Of {
    std::string attribute;
};

// An attribute's value: bytes in memory, the content of a file, or the digest of another value.
using TreeValue = std::variant<std::string, FileContent, Sha256Of>;

struct TreeAttribute {
    std::string name;
    TreeValue value;
};

struct TreeElement {
    std::string name;
    std::vector<TreeAttribute> attributes;
    std::vector<TreeElement> children;

    // Appends and returns a child element (the reference lasts until the next child is added).
    TreeElement& addChild(std::string childName);
    // Appends an attribute and returns this element, so calls can be chained.
    TreeElement& addAttribute(std::string attributeName, TreeValue value);
};

// A tree that cannot be written: a value file that cannot be read or has changed while being
// read, a name or value longer than a block can hold, a digest of an attribute that does not
// come before it, a target that refuses the bytes.
// what() is a German sentence in UTF-8.
class TreeWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the encoding of `root` to `out`, which must be open for writing.
void writeTree(const TreeElement& root, QIODevice& out);

// Writes the tree to a file through a temporary file in the same folder that replaces the
// target only when complete: a failure leaves an existing file as it was.
void writeTreeFile(const TreeElement& root, const std::filesystem::path& file);

// The encoding of `root` in memory.
std::string encodeTree(const TreeElement& root);

}  // namespace nirq
