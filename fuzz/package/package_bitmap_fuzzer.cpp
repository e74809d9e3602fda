// Arbitrary bytes as the picture value of a package: GetBitmap gives a picture or raises
// TXMLPictureError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "package/setuppackage.h"
#include "package/xmlbitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nirq::TXML xml;
    const std::string picture(reinterpret_cast<const char*>(data), size);
    xml.LoadFromBytes(nirq::encodeTree(nirq::makeSetupPackage(std::string(), {{"logo", picture}})),
                      "fuzz.nqsp");
    try {
        nirq::GetBitmap(xml, xml.Root(), nirq::packageFileContentPath(1));
    } catch (const nirq::TXMLPictureError&) {
    }
    return 0;
}
