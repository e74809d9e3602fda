#include "treereader.h"

#include <cstdint>
#include <string>
#include <vector>

#include "treeformat.h"
#include "xmlerror.h"

namespace nirq {
namespace {

using namespace treeformat;

// While decoding, pages behind the read position are handed back in steps of this size, so
// that the headers of a large file do not keep the pages around them mapped.
constexpr std::size_t kReleaseStep = 8 * 1024 * 1024;

std::int32_t readInt32(const char* at) {
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    const std::uint32_t bits = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                               std::uint32_t{b[3]} << 24;
    return static_cast<std::int32_t>(bits);
}

// A list still to be read: where to link its first node, and the parent of its nodes.
struct PendingList {
    const TXMLNode** slot;
    const TXMLNode* parent;
};

class Decoder {
public:
    Decoder(const FileBytes& file, const std::filesystem::path& name)
        : file_(file), bytes_(file.bytes()), name_(name) {}

    DecodedTree run() {
        DecodedTree tree;
        std::vector<PendingList> pending{{&tree.root, nullptr}};
        while (!pending.empty()) {
            const PendingList list = pending.back();
            pending.pop_back();
            TXMLNode& node = readNode(tree.nodes, list.parent);
            *list.slot = &node;
            // Pushed in reverse: the attribute list is read first, then the children, then
            // the next sibling.
            if (flags_.hasNext) {
                pending.push_back({&node.Next, list.parent});
            }
            if (flags_.hasChildren) {
                pending.push_back({&node.FirstChild, &node});
            }
            if (flags_.hasAttributes) {
                pending.push_back({&node.FirstAttribute, &node});
            }
            releaseBehind();
        }
        return tree;
    }

private:
    struct Flags {
        bool hasName, hasValue, hasAttributes, hasChildren, hasNext;
    };

    TXMLNode& readNode(std::deque<TXMLNode>& nodes, const TXMLNode* parent) {
        if (bytes_.size() - position_ < kHeaderSize) {
            fail(position_, "sollte ein Knoten beginnen, doch die Datei endet bei Byte " +
                                std::to_string(bytes_.size()));
        }
        const char* header = bytes_.data() + position_;
        flags_ = {header[kHasName] != 0, header[kHasValue] != 0, header[kHasAttributes] != 0,
                  header[kHasChildren] != 0, header[kHasNext] != 0};
        position_ += kHeaderSize;

        TXMLNode& node = nodes.emplace_back();
        node.Parent = parent;
        if (flags_.hasName) {
            node.Name = readBlock("Namensblock", "eines Namensblocks");
        }
        if (flags_.hasValue) {
            node.Value = readBlock("Wertblock", "eines Wertblocks");
        }
        return node;
    }

    // `block` names the kind of block ("Namensblock"), `ofBlock` the same in the genitive.
    std::string_view readBlock(const std::string& block, const std::string& ofBlock) {
        const std::size_t start = position_;
        if (bytes_.size() - start < kBlockHeadSize) {
            fail(start, "sollte die L\u00e4nge " + ofBlock + " stehen, doch die Datei endet bei Byte " +
                            std::to_string(bytes_.size()));
        }
        const std::int32_t length = readInt32(bytes_.data() + start);
        if (length < 0) {
            fail(start, "steht die negative L\u00e4nge " + std::to_string(length) + " " + ofBlock);
        }
        const std::size_t dataStart = start + kBlockHeadSize;
        if (static_cast<std::size_t>(length) > bytes_.size() - dataStart) {
            fail(start, "beginnt ein " + block + " von " + std::to_string(length) +
                            " Byte, der \u00fcber das Dateiende bei Byte " + std::to_string(bytes_.size()) +
                            " hinausreicht");
        }
        position_ = dataStart + static_cast<std::size_t>(length);
        return bytes_.substr(dataStart, static_cast<std::size_t>(length));
    }

    void releaseBehind() {
        if (position_ - releasedUpTo_ >= kReleaseStep) {
            file_.release(releasedUpTo_, position_ - releasedUpTo_);
            releasedUpTo_ = position_;
        }
    }

    [[noreturn]] void fail(std::size_t offset, const std::string& what) const {
        throw TXMLFileError(name_, offset,
                            "Die Datei \u201e" + name_.string() + "\u201c ist besch\u00e4digt: bei Byte " +
                                std::to_string(offset) + " " + what + ".");
    }

    const FileBytes& file_;
    std::string_view bytes_;
    const std::filesystem::path& name_;
    std::size_t position_ = 0;
    std::size_t releasedUpTo_ = 0;
    Flags flags_{};
};

}  // namespace

DecodedTree decodeTree(const FileBytes& file, const std::filesystem::path& name) {
    return Decoder(file, name).run();
}

}  // namespace nirq
