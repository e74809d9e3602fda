#pragma once
// A setup package written for a test: "setup.nqsp" in the temporary folder of a TemporaryHome.

#include <filesystem>
#include <string>
#include <vector>

#include "package/setuppackage.h"
#include "package/treewriter.h"
#include "support/temporaryhome.h"

namespace nirq::testing {

inline std::filesystem::path writeSetupPackage(const TemporaryHome& home, const TreeElement& package) {
    const std::filesystem::path file = home.root() / "setup.nqsp";
    writeTreeFile(package, file);
    return file;
}

inline std::filesystem::path writeSetupPackage(const TemporaryHome& home, const std::string& script,
                                               std::vector<PackageFile> files = {}) {
    return writeSetupPackage(home, makeSetupPackage(script, std::move(files)));
}

}  // namespace nirq::testing
