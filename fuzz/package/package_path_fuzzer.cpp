// Arbitrary bytes as a query path against a small package: any path either answers or raises
// TXMLPathError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "package/setuppackage.h"
#include "package/xml.h"

namespace {

// The package is built on the first call and shared by all later inputs; queries get it as const.
const nirq::TXML& samplePackage() {
    static nirq::TXML xml;
    static const bool loaded = [] {
        nirq::TreeElement root = nirq::makeSetupPackage(
            std::string("main() {}"), {{"logo", std::string("BM")}, {"main", std::string("x")}});
        root.addAttribute("note", std::string("root"));
        // A nameless element, a name that looks like an index and a nameless attribute let paths
        // with empty parts or brackets meet real nodes. front() needs the root to have a child
        // already.
        root.children.front().addChild("").addChild("x[1]").addAttribute("", std::string("odd names"));
        xml.LoadFromBytes(nirq::encodeTree(root), "sample.nqsp");
        return true;
    }();
    (void)loaded;
    return xml;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nirq::TXML& xml = samplePackage();
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    // One handler covers all the queries, so a path that throws in GetText skips the rest.
    try {
        xml.GetText(xml.Root(), path);
        // A null stream means there is nothing to read.
        if (const auto stream = xml.GetStream(xml.Root(), path)) {
            stream->readAll();
        }
        xml.CountElements(xml.Root(), path);
        xml.FindElement(xml.Root(), path);
    } catch (const nirq::TXMLPathError&) {
    }
    return 0;
}
