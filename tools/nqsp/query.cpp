// nqsp list, get and count: looking into a package.
#include <QFile>
#include <iostream>
#include <map>
#include <vector>

#include "commands.h"
#include "loading.h"
#include "texts.h"

namespace nirq::nqsp {
namespace {

// Values up to this length that are plain text are shown beside their size.
constexpr std::size_t kShownValueLength = 60;

// Judges single bytes: tabs and line breaks disqualify a value, bytes from 0x80 up do not, and an
// empty value passes.
bool isPlainText(std::string_view value) {
    for (const char c : value) {
        // Where char is signed, a byte such as 0xE4 would be negative and count as a control
        // character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

std::string sizeText(std::uint64_t size) {
    return std::to_string(size) + " Byte";
}

// Prints one line per attribute: name, size in bytes and, for a short plain value, the text
// itself.
void printAttributes(const TXMLNode* element, const std::string& indent) {
    for (const TXMLNode* attribute = element->FirstAttribute; attribute; attribute = attribute->Next) {
        std::cout << indent << "@" << printable(attribute->Name) << "  " << sizeText(attribute->Value.size());
        const std::optional<std::string_view> shown = attribute->Value.heldBytes();
        // A value whose bytes are not held gets its size alone. The limit counts package bytes,
        // before printable() can lengthen the text: 60 are shown, 61 are not.
        if (shown && shown->size() <= kShownValueLength && isPlainText(*shown)) {
            std::cout << "  \"" << printable(*shown) << "\"";
        }
        std::cout << "\n";
    }
}

// An element's name as a path component: with its occurrence when siblings share the name.
struct Shown {
    // Points into the loaded tree, so the TXML must outlive the entry.
    const TXMLNode* element;
    std::size_t depth;
    int occurrence;  // 0: the only child of its name
};

// Needs two passes, because the first of several namesakes must carry a number although the others
// come later: children a, b, a become a[1], b, a[2].
void pushChildren(const TXMLNode* parent, std::size_t depth, std::vector<Shown>& pending) {
    std::map<std::string_view, int> total;
    std::vector<const TXMLNode*> children;
    for (const TXMLNode* child = parent->FirstChild; child; child = child->Next) {
        ++total[child->Name];
        children.push_back(child);
    }
    std::map<std::string_view, int> seen;
    std::vector<Shown> shown;
    for (const TXMLNode* child : children) {
        const int n = ++seen[child->Name];
        shown.push_back({child, depth, total[child->Name] > 1 ? n : 0});
    }
    // Pushed in reverse, so that the first child ends up on top of the stack and is printed first.
    pending.insert(pending.end(), shown.rbegin(), shown.rend());
}

}  // namespace

int listPackage(const std::filesystem::path& package) {
    TXML xml;
    if (!loadPackage(xml, package)) {
        return 1;
    }
    printAttributes(xml.Root(), "");
    // A stack of its own replaces recursion, so deep nesting in a package does not use up the call
    // stack.
    std::vector<Shown> pending;
    pushChildren(xml.Root(), 0, pending);
    while (!pending.empty()) {
        // Copied, since pop_back ends the life of the element on the stack.
        const Shown next = pending.back();
        pending.pop_back();
        const std::string indent(2 * next.depth, ' ');
        std::cout << indent << printable(next.element->Name);
        if (next.occurrence > 0) {
            std::cout << "[" << next.occurrence << "]";
        }
        std::cout << "\n";
        printAttributes(next.element, indent + "  ");
        // Pushed on top of the waiting siblings, so the whole subtree is printed before the next
        // sibling.
        pushChildren(next.element, next.depth + 1, pending);
    }
    return 0;
}

int getAttribute(const std::filesystem::path& package, const std::string& path) {
    TXML xml;
    if (!loadPackage(xml, package)) {
        return 1;
    }
    const std::optional<std::string> ansiPath = ansiFromUtf8(path);
    // A path with no Windows-1252 form cannot match a name in the package, so it ends in the same
    // message as an unknown one.
    const std::unique_ptr<TXMLStream> value = ansiPath ? xml.GetStream(xml.Root(), *ansiPath) : nullptr;
    if (!value) {
        std::cerr << "nqsp: " << inQuotes(path) << " bezeichnet kein Attribut in "
                  << inQuotes(package.string()) << ".\n";
        return 1;
    }
    // The value goes out through a second writer on stdout; flushing first keeps earlier output
    // ahead of it.
    std::cout.flush();
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) || !value->copyTo(out)) {
        std::cerr << "nqsp: Der Wert kann nicht ausgegeben werden: " << out.errorString().toStdString()
                  << ".\n";
        return 1;
    }
    return 0;
}

int countElements(const std::filesystem::path& package, const std::string& path) {
    TXML xml;
    if (!loadPackage(xml, package)) {
        return 1;
    }
    const std::optional<std::string> ansiPath = ansiFromUtf8(path);
    // A path that cannot be converted counts as 0 elements with status 0, whereas getAttribute
    // treats it as an error.
    std::cout << (ansiPath ? xml.CountElements(xml.Root(), *ansiPath) : 0) << "\n";
    return 0;
}

}  // namespace nirq::nqsp
