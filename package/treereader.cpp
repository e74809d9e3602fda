#include "treereader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/systemerror.h"
#include "treeformat.h"
#include "xmlerror.h"

namespace nirq {
namespace {

using namespace treeformat;

// Headers and blocks of a file are read through a window of this size, so that a package of
// many small files takes few reads.
constexpr std::size_t kWindowSize = 4096;
// Values up to this length are copied while decoding (they are in the window anyway); longer
// ones, the payload, stay in the file. Names are always copied: queries compare them.
constexpr std::size_t kShortBlock = 4096;
constexpr std::size_t kShortBlockChunk = 64 * 1024;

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
    Decoder(const FileBytes& file, const std::filesystem::path& name, DecodedTree& tree)
        : file_(file), size_(file.size()), name_(name), tree_(tree) {}

    void run() {
        std::vector<PendingList> pending{{&tree_.root, nullptr}};
        while (!pending.empty()) {
            const PendingList list = pending.back();
            pending.pop_back();
            TXMLNode& node = readNode(list.parent);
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
        }
    }

private:
    struct Flags {
        bool hasName, hasValue, hasAttributes, hasChildren, hasNext;
    };

    TXMLNode& readNode(const TXMLNode* parent) {
        if (size_ - position_ < kHeaderSize) {
            fail(position_,
                 "sollte ein Knoten beginnen, doch die Datei endet bei Byte " + std::to_string(size_));
        }
        const char* header = fetch(position_, kHeaderSize);
        flags_ = {header[kHasName] != 0, header[kHasValue] != 0, header[kHasAttributes] != 0,
                  header[kHasChildren] != 0, header[kHasNext] != 0};
        position_ += kHeaderSize;

        TXMLNode& node = tree_.nodes.emplace_back();
        node.Parent = parent;
        if (flags_.hasName) {
            const TXMLData name = readBlock("Namensblock", "eines Namensblocks", true);
            node.Name = std::string_view(name.held, static_cast<std::size_t>(name.Length));
        }
        if (flags_.hasValue) {
            node.Value = readBlock("Wertblock", "eines Wertblocks", false);
        }
        return node;
    }

    // `block` names the kind of block ("Namensblock"), `ofBlock` the same in the genitive.
    // `keepWhole`: the bytes are copied into memory whatever their length.
    TXMLData readBlock(const std::string& block, const std::string& ofBlock, bool keepWhole) {
        const std::size_t start = position_;
        if (size_ - start < kBlockHeadSize) {
            fail(start, "sollte die L\u00e4nge " + ofBlock + " stehen, doch die Datei endet bei Byte " +
                            std::to_string(size_));
        }
        const std::int32_t length = readInt32(fetch(start, kBlockHeadSize));
        if (length < 0) {
            fail(start, "steht die negative L\u00e4nge " + std::to_string(length) + " " + ofBlock);
        }
        const std::size_t dataStart = start + kBlockHeadSize;
        const auto dataLength = static_cast<std::size_t>(length);
        if (dataLength > size_ - dataStart) {
            fail(start, "beginnt ein " + block + " von " + std::to_string(length) +
                            " Byte, der \u00fcber das Dateiende bei Byte " + std::to_string(size_) +
                            " hinausreicht");
        }
        position_ = dataStart + dataLength;
        TXMLData data{dataLength, dataStart, nullptr};
        if (file_.descriptor() < 0) {
            data.held = file_.heldBytes().data() + dataStart;
        } else if (dataLength <= kShortBlock || keepWhole) {
            data.held = keepBlock(fetch(dataStart, dataLength), dataLength);
        }
        return data;
    }

    // The bytes [offset, offset + length) of the file, which the caller has checked lie in it.
    // Valid until the next call.
    const char* fetch(std::size_t offset, std::size_t length) {
        if (file_.descriptor() < 0) {
            return file_.heldBytes().data() + offset;
        }
        if (offset < windowStart_ || offset + length > windowStart_ + windowLength_) {
            window_.resize(std::max({window_.size(), length, kWindowSize}));
            const std::int64_t got = file_.readAt(offset, window_.data(), window_.size());
            if (got < static_cast<std::int64_t>(length)) {
                failUnreadable(got < 0 ? errno : EIO);
            }
            windowStart_ = offset;
            windowLength_ = static_cast<std::size_t>(got);
        }
        return window_.data() + (offset - windowStart_);
    }

    const char* keepBlock(const char* data, std::size_t length) {
        if (length == 0) {
            return nullptr;
        }
        if (length > kShortBlockChunk) {
            tree_.shortBlocks.push_back(std::make_unique<char[]>(length));
            std::copy_n(data, length, tree_.shortBlocks.back().get());
            chunkUsed_ = kShortBlockChunk;  // the next short block starts a chunk of its own
            return tree_.shortBlocks.back().get();
        }
        if (tree_.shortBlocks.empty() || chunkUsed_ + length > kShortBlockChunk) {
            tree_.shortBlocks.push_back(std::make_unique<char[]>(kShortBlockChunk));
            chunkUsed_ = 0;
        }
        char* copy = tree_.shortBlocks.back().get() + chunkUsed_;
        std::copy_n(data, length, copy);
        chunkUsed_ += length;
        return copy;
    }

    [[noreturn]] void fail(std::size_t offset, const std::string& what) const {
        throw TXMLFileError(name_, offset,
                            "Die Datei \u201e" + name_.string() + "\u201c ist besch\u00e4digt: bei Byte " +
                                std::to_string(offset) + " " + what + ".");
    }

    // A read that failed or came back short: the file changed under the reader, or cannot be read.
    [[noreturn]] void failUnreadable(int errorNumber) const {
        if (!file_.unchanged()) {
            throw changedFileError(name_);
        }
        const std::string reason = ansiToQString(systemErrorText(errorNumber)).toStdString();
        throw TXMLFileError(
            name_, TXMLFileError::Kind::Unreadable, reason,
            "Die Datei \u201e" + name_.string() + "\u201c kann nicht gelesen werden: " + reason + ".");
    }

    const FileBytes& file_;
    const std::size_t size_;
    const std::filesystem::path& name_;
    DecodedTree& tree_;
    std::size_t position_ = 0;
    Flags flags_{};
    std::vector<char> window_;
    std::size_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
    std::size_t chunkUsed_ = 0;
};

}  // namespace

DecodedTree decodeTree(const FileBytes& file, const std::filesystem::path& name) {
    DecodedTree tree;
    Decoder(file, name, tree).run();
    if (!file.unchanged()) {
        throw changedFileError(name);
    }
    return tree;
}

}  // namespace nirq
