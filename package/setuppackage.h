#pragma once
// The shape of a setup package: under the root an element "xml" with "program" (attribute
// "text": the script) and "binfiles" with one "file" per embedded file (attributes "id" and
// "bin"). Files are numbered from 1 in file order.

#include <optional>
#include <string>
#include <vector>

#include "treewriter.h"
#include "xml.h"

namespace nirq {

inline constexpr const char* kScriptPath = "xml.program.text";
inline constexpr const char* kFileCountPath = "xml.binfiles.file";
// Beside "text" of "program" and beside each "bin": the SHA-256 of that value, 64 hexadecimal
// digits, by which the installer notices a damaged package. Packages without it stay valid.
inline constexpr const char* kDigestAttribute = "sha256";

// "xml.binfiles.file[n].id" and "xml.binfiles.file[n].bin".
std::string packageFileIdPath(unsigned n);
std::string packageFileContentPath(unsigned n);

struct PackageFile {
    std::string id;  // Windows-1252 bytes, compared byte for byte by scripts
    TreeValue content;
};

// The digest a package keeps for the value of `attribute`: the text of the attribute "sha256"
// of the same element, when `attribute` is its "bin", or its "text" in an element without
// "bin". nullopt when the value has none. The text is as stored (empty when it is longer than a
// digest); it may not be a digest at all.
std::optional<std::string> storedDigest(const TXML& package, const TXMLNode& attribute);

enum class PackageDigests { Included, Omitted };

// The tree of a package with the script and the files in the order given. The "binfiles"
// element is there also when there are no files. With digests, "program" and every "file"
// carry the attribute "sha256" behind their content.
TreeElement makeSetupPackage(TreeValue script, std::vector<PackageFile> files,
                             PackageDigests digests = PackageDigests::Included);

}  // namespace nirq
