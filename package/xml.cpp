/*
 * Loads a tree file and answers path queries on its nodes. Both load functions end in load, which
 * decodes into a new Tree and swaps it in only on success. Queries split the path, walk down the
 * child lists through findElement and nthChild, and then search an attribute list or count
 * children. Values come from memory if held there, otherwise from the file, which the Tree keeps
 * open for that purpose.
 */
#include "xml.h"

#include <cerrno>
#include <climits>

#include "filebytes.h"
#include "platform/codepage.h"
#include "platform/systemerror.h"
#include "treereader.h"
#include "xmlpath.h"

namespace nirq {

// The file is shared rather than owned outright, so a stream from GetStream can keep it alive
// after this Tree is gone.
struct TXML::Tree {
    std::shared_ptr<const FileBytes> file;
    DecodedTree decoded;
};

// Defined here, not in the header, because destroying the unique_ptr needs the complete Tree.
TXML::TXML() = default;
TXML::~TXML() = default;

void TXML::LoadFromFile(const std::filesystem::path& fileName) {
    load(FileBytes::open(fileName), fileName);
}

void TXML::LoadFromBytes(std::string bytes, const std::filesystem::path& name) {
    load(FileBytes::own(std::move(bytes)), name);
}

void TXML::load(std::shared_ptr<const FileBytes> file, const std::filesystem::path& name) {
    auto tree = std::make_unique<Tree>();
    tree->decoded = decodeTree(*file, name);  // throws before anything is replaced
    // Moved only now, since decodeTree above still reads through it.
    tree->file = std::move(file);
    tree_ = std::move(tree);
    // The remembered children point into the tree just released and would dangle.
    lastFound_ = {};
    nextFound_ = 0;
}

const TXMLNode* TXML::Root() const {
    return tree_ ? tree_->decoded.root : nullptr;
}

// parent must not be null; findElement checks that before each call. A search that fails leaves
// the remembered entries as they were.
const TXMLNode* TXML::nthChild(const TXMLNode* parent, std::string_view name, int n) const {
    if (n < 1) {
        return nullptr;
    }
    const TXMLNode* child = parent->FirstChild;
    int seen = 0;
    Found* remembered = nullptr;
    for (Found& found : lastFound_) {
        // Unused entries have a null parent and fail the first test, so their null child is not
        // touched.
        if (found.parent == parent && found.child->Name == name) {
            remembered = &found;
            // With file[3] remembered, file[4] starts at that node with seen = 2, counts it as 3
            // and stops at the next match. For file[2] the scan starts again at the head, as lists
            // link forward only.
            if (found.occurrence <= n) {
                child = found.child;
                seen = found.occurrence - 1;
            }
            break;
        }
    }
    for (; child != nullptr; child = child->Next) {
        if (child->Name == name && ++seen == n) {
            // A new parent and name takes the next of the eight slots in turn, overwriting what
            // was there; a known pair just updates its own entry.
            if (remembered == nullptr) {
                remembered = &lastFound_[nextFound_];
                nextFound_ = (nextFound_ + 1) % lastFound_.size();
            }
            *remembered = {parent, child, n};
            return child;
        }
    }
    return nullptr;
}

const TXMLNode* TXML::FindElement(const TXMLNode* start, std::string_view path) const {
    return findElement(start, path, path);
}

const TXMLNode* TXML::findElement(const TXMLNode* start, std::string_view elementPath,
                                  std::string_view wholePath) const {
    const TXMLNode* node = start;
    for (const std::string_view component : splitPath(elementPath)) {
        // A missing element ends the walk before later components are parsed, so a malformed index
        // behind it raises no error.
        if (node == nullptr) {
            return nullptr;
        }
        const ElementStep step = parseElementStep(component, wholePath);
        node = nthChild(node, step.name, step.occurrence);
    }
    return node;
}

const TXMLNode* TXML::FindAttribute(const TXMLNode* start, std::string_view path) const {
    const LastComponent split = splitLastComponent(path);
    const TXMLNode* element = split.elementPath.empty() ? start : findElement(start, split.elementPath, path);
    if (element == nullptr) {
        return nullptr;
    }
    for (const TXMLNode* attribute = element->FirstAttribute; attribute != nullptr;
         attribute = attribute->Next) {
        // The first match wins if names differ only in case.
        if (equalIgnoringCase(attribute->Name, split.name)) {
            return attribute;
        }
    }
    return nullptr;
}

// A missing attribute and an empty value give the same result; FindAttribute tells them apart.
std::string TXML::GetText(const TXMLNode* start, std::string_view path) const {
    const TXMLNode* attribute = FindAttribute(start, path);
    return attribute ? ValueBytes(attribute->Value) : std::string();
}

std::string TXML::ValueBytes(const TXMLData& value) const {
    if (const std::optional<std::string_view> held = value.heldBytes()) {
        return std::string(*held);
    }
    const FileBytes& file = *tree_->file;
    std::string bytes(static_cast<std::size_t>(value.Length), '\0');
    const std::int64_t got = file.readAt(value.Offset, bytes.data(), bytes.size());
    // Tested after the read, to notice a change during it, and before the length check, so that a
    // file cut short is reported as changed rather than unreadable.
    if (!file.unchanged()) {
        throw changedFileError(file.path());
    }
    if (got != static_cast<std::int64_t>(bytes.size())) {
        // A read that merely ends early sets no errno, so EIO supplies the reason.
        const std::string reason = ansiToQString(systemErrorText(got < 0 ? errno : EIO)).toStdString();
        throw TXMLFileError(
            file.path(), TXMLFileError::Kind::Unreadable, reason,
            "Die Datei \u201e" + file.path().string() + "\u201c kann nicht gelesen werden: " + reason + ".");
    }
    return bytes;
}

TXMLFileError changedFileError(const std::filesystem::path& file) {
    return TXMLFileError(
        file, TXMLFileError::Kind::Changed, {},
        "Die Datei \u201e" + file.string() + "\u201c wurde ver\u00e4ndert, w\u00e4hrend sie gelesen wurde.");
}

std::unique_ptr<TXMLStream> TXML::GetStream(const TXMLNode* start, std::string_view path) const {
    const TXMLNode* attribute = FindAttribute(start, path);
    if (attribute == nullptr) {
        return nullptr;
    }
    return std::make_unique<TXMLStream>(tree_->file, attribute->Value.Offset, attribute->Value.Length);
}

int TXML::CountElements(const TXMLNode* start, std::string_view path) const {
    // Unlike an attribute query, an empty element path (".file") is looked up as a child
    // with an empty name; only a path of one component counts children of `start`.
    const LastComponent split = splitLastComponent(path);
    const TXMLNode* element = split.oneComponent ? start : findElement(start, split.elementPath, path);
    if (element == nullptr) {
        return 0;
    }
    long long count = 0;
    for (const TXMLNode* child = element->FirstChild; child != nullptr; child = child->Next) {
        count += child->Name == split.name ? 1 : 0;
    }
    // Counted in a wider type and capped, so a huge list gives INT_MAX instead of overflowing.
    return static_cast<int>(std::min<long long>(count, INT_MAX));
}

}  // namespace nirq
