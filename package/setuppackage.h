#pragma once
// The shape of a setup package: under the root an element "xml" with "program" (attribute
// "text": the script) and "binfiles" with one "file" per embedded file (attributes "id" and
// "bin"). Files are numbered from 1 in file order.

#include <string>
#include <vector>

#include "treewriter.h"

namespace nirq {

inline constexpr const char* kScriptPath = "xml.program.text";
inline constexpr const char* kFileCountPath = "xml.binfiles.file";

// "xml.binfiles.file[n].id" and "xml.binfiles.file[n].bin".
std::string packageFileIdPath(unsigned n);
std::string packageFileContentPath(unsigned n);

struct PackageFile {
    std::string id;  // Windows-1252 bytes, compared byte for byte by scripts
    TreeValue content;
};

// The tree of a package with the script and the files in the order given. The "binfiles"
// element is there also when there are no files.
TreeElement makeSetupPackage(TreeValue script, std::vector<PackageFile> files);

}  // namespace nirq
