#include "xml.h"

#include <climits>

#include "filebytes.h"
#include "treereader.h"
#include "xmlpath.h"

namespace nirq {

struct TXML::Tree {
    std::shared_ptr<const FileBytes> file;
    DecodedTree decoded;
};

TXML::TXML() = default;
TXML::~TXML() = default;

void TXML::LoadFromFile(const std::filesystem::path& fileName) {
    auto tree = std::make_unique<Tree>();
    tree->file = FileBytes::map(fileName);
    tree->decoded = decodeTree(*tree->file, fileName);
    replaceTree(std::move(tree));
}

void TXML::LoadFromBytes(std::string bytes, const std::filesystem::path& name) {
    auto tree = std::make_unique<Tree>();
    tree->file = FileBytes::own(std::move(bytes));
    tree->decoded = decodeTree(*tree->file, name);
    replaceTree(std::move(tree));
}

void TXML::replaceTree(std::unique_ptr<Tree> tree) {
    tree_ = std::move(tree);
    lastFound_ = {};
    nextFound_ = 0;
}

const TXMLNode* TXML::Root() const {
    return tree_ ? tree_->decoded.root : nullptr;
}

const TXMLNode* TXML::nthChild(const TXMLNode* parent, std::string_view name, int n) const {
    if (n < 1) {
        return nullptr;
    }
    const TXMLNode* child = parent->FirstChild;
    int seen = 0;
    Found* remembered = nullptr;
    for (Found& found : lastFound_) {
        if (found.parent == parent && found.child->Name == name) {
            remembered = &found;
            if (found.occurrence <= n) {
                child = found.child;
                seen = found.occurrence - 1;
            }
            break;
        }
    }
    for (; child != nullptr; child = child->Next) {
        if (child->Name == name && ++seen == n) {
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
        if (node == nullptr) {
            return nullptr;
        }
        const ElementStep step = parseElementStep(component, wholePath);
        node = nthChild(node, step.name, step.occurrence);
    }
    return node;
}

const TXMLNode* TXML::FindAttribute(const TXMLNode* start, std::string_view path) const {
    const std::size_t lastDot = path.rfind('.');
    const std::string_view name = lastDot == std::string_view::npos ? path : path.substr(lastDot + 1);
    const std::string_view elementPath =
        lastDot == std::string_view::npos ? std::string_view() : path.substr(0, lastDot);
    const TXMLNode* element = elementPath.empty() ? start : findElement(start, elementPath, path);
    if (element == nullptr) {
        return nullptr;
    }
    for (const TXMLNode* attribute = element->FirstAttribute; attribute != nullptr;
         attribute = attribute->Next) {
        if (equalIgnoringCase(attribute->Name, name)) {
            return attribute;
        }
    }
    return nullptr;
}

std::string TXML::GetText(const TXMLNode* start, std::string_view path) const {
    const TXMLNode* attribute = FindAttribute(start, path);
    return attribute ? std::string(attribute->Value) : std::string();
}

std::unique_ptr<TXMLStream> TXML::GetStream(const TXMLNode* start, std::string_view path) const {
    const TXMLNode* attribute = FindAttribute(start, path);
    if (attribute == nullptr) {
        return nullptr;
    }
    return std::make_unique<TXMLStream>(tree_->file, attribute->ValueOffset, attribute->Value.size());
}

int TXML::CountElements(const TXMLNode* start, std::string_view path) const {
    const std::size_t lastDot = path.rfind('.');
    const std::string_view name = lastDot == std::string_view::npos ? path : path.substr(lastDot + 1);
    const TXMLNode* element =
        lastDot == std::string_view::npos ? start : findElement(start, path.substr(0, lastDot), path);
    if (element == nullptr) {
        return 0;
    }
    long long count = 0;
    for (const TXMLNode* child = element->FirstChild; child != nullptr; child = child->Next) {
        count += child->Name == name ? 1 : 0;
    }
    return static_cast<int>(std::min<long long>(count, INT_MAX));
}

}  // namespace nirq
