#pragma once
// The example package of a script and two files ("logo", a picture, and "main", a program),
// built with the writer.

#include <string>

#include "package/setuppackage.h"

namespace nirq::test {

inline const std::string kExampleScript = "function main() {\r\n  print(\"Hallo\");\r\n}\r\n";
inline const std::string kExampleLogo = std::string("BM\x36\0\0\0", 6) + "picture bytes";
inline const std::string kExampleMain = std::string(
    "\x7f"
    "ELF\0\0program\0bytes",
    20);

// As nqsp build makes it: with the SHA-256 of the script and of each file, unless omitted.
inline TreeElement examplePackage(PackageDigests digests = PackageDigests::Included) {
    return makeSetupPackage(kExampleScript, {{"logo", kExampleLogo}, {"main", kExampleMain}}, digests);
}

}  // namespace nirq::test
