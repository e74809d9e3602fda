/*
 * Builds the element tree of a setup package and finds the digest stored beside a value.
 * makeSetupPackage places each digest in the same element as its content, and storedDigest relies
 * on that, going from the content attribute to its parent and from there to the digest.
 */
#include "setuppackage.h"

#include "xmlpath.h"

namespace nirq {
namespace {

// Walks the linked attribute list; of several matching names the first wins, and null means none.
const TXMLNode* attributeNamed(const TXMLNode& element, std::string_view name) {
    for (const TXMLNode* attribute = element.FirstAttribute; attribute; attribute = attribute->Next) {
        if (equalIgnoringCase(attribute->Name, name)) {
            return attribute;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> storedDigest(const TXML& package, const TXMLNode& attribute) {
    const TXMLNode* element = attribute.Parent;
    if (!element) {
        return std::nullopt;
    }
    const TXMLNode* content = attributeNamed(*element, "bin");
    if (!content) {
        content = attributeNamed(*element, "text");
    }
    const TXMLNode* digest = attributeNamed(*element, kDigestAttribute);
    // Compares addresses, so the attribute must be the tree's own node, not a copy. In an element
    // with both "bin" and "text" the digest belongs to "bin", and asking for "text" gives nullopt.
    if (content != &attribute || !digest) {
        return std::nullopt;
    }
    // A digest is 64 digits; a longer value is no digest and is not read.
    return digest->Value.size() == 64 ? package.ValueBytes(digest->Value) : std::string();
}

std::string packageFileIdPath(unsigned n) {
    return "xml.binfiles.file[" + std::to_string(n) + "].id";
}

std::string packageFileContentPath(unsigned n) {
    return "xml.binfiles.file[" + std::to_string(n) + "].bin";
}

TreeElement makeSetupPackage(TreeValue script, std::vector<PackageFile> files, PackageDigests digests) {
    const bool withDigests = digests == PackageDigests::Included;
    TreeElement root;
    TreeElement& xml = root.addChild("xml");
    TreeElement& program = xml.addChild("program").addAttribute("text", std::move(script));
    // program is finished before "binfiles" joins the same child list, since a growing list may
    // move its elements and leave the reference dangling.
    if (withDigests) {
        program.addAttribute(kDigestAttribute, Sha256Of{"text"});
    }
    TreeElement& binfiles = xml.addChild("binfiles");
    // Makes room for all files at once, so the list need not grow while they are added.
    binfiles.children.reserve(files.size());
    // The strings and contents are moved out of files, which this function holds by value. The
    // first entry becomes file[1] in the path helpers above.
    for (PackageFile& file : files) {
        TreeElement& element = binfiles.addChild("file")
                                   .addAttribute("id", std::move(file.id))
                                   .addAttribute("bin", std::move(file.content));
        if (withDigests) {
            element.addAttribute(kDigestAttribute, Sha256Of{"bin"});
        }
    }
    return root;
}

}  // namespace nirq
