// Arbitrary bytes as a tree file: loading either succeeds or raises TXMLFileError, and on what
// loads, queries by the paths of its own nodes and by fixed package paths behave.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "package/setuppackage.h"
#include "package/xml.h"

namespace {

constexpr std::size_t kMaxQueries = 2000;

void query(const nirq::TXML& xml, const std::string& path) {
    const nirq::TXMLNode* root = xml.Root();
    try {
        const std::string text = xml.GetText(root, path);
        if (const auto stream = xml.GetStream(root, path)) {
            const QByteArray bytes = stream->readAll();
            if (bytes.size() != static_cast<qsizetype>(text.size())) {
                __builtin_trap();
            }
        }
        xml.CountElements(root, path);
        xml.FindElement(root, path);
    } catch (const nirq::TXMLPathError&) {
        // names with brackets can make an index that is no integer
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nirq::TXML xml;
    try {
        xml.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz.nqsp");
    } catch (const nirq::TXMLFileError&) {
        return 0;
    }
    for (const char* path :
         {nirq::kScriptPath, nirq::kFileCountPath, "xml.binfiles.file[2].bin", "text", ""}) {
        query(xml, path);
    }
    // The path of every element and attribute, depth first, as far as the budget goes.
    struct Pending {
        const nirq::TXMLNode* node;
        std::string path;
    };
    std::vector<Pending> pending;
    for (const nirq::TXMLNode* child = xml.Root()->FirstChild; child; child = child->Next) {
        pending.push_back({child, std::string(child->Name)});
    }
    std::size_t queries = 0;
    while (!pending.empty() && queries < kMaxQueries) {
        const Pending next = pending.back();
        pending.pop_back();
        for (const nirq::TXMLNode* attribute = next.node->FirstAttribute; attribute && queries < kMaxQueries;
             attribute = attribute->Next, ++queries) {
            query(xml, next.path + "." + std::string(attribute->Name));
        }
        for (const nirq::TXMLNode* child = next.node->FirstChild; child && pending.size() < kMaxQueries;
             child = child->Next) {
            pending.push_back({child, next.path + "." + std::string(child->Name)});
        }
        ++queries;
    }
    return 0;
}
