#pragma once
// The commands of the package tool nqsp. Each returns the program's exit status: 0 on
// success, 1 when the package, a file or a path is bad. Messages go to standard error.

#include <filesystem>
#include <string>
#include <vector>

namespace nirq::nqsp {

// What `nqsp build` puts into a package, in command-line order.
struct BuildSource {
    enum class Kind { File, Folder } kind;
    std::string id;  // for a file: the id as typed (UTF-8)
    std::filesystem::path path;
};

struct BuildOptions {
    std::filesystem::path script;
    // An error in the script stops the build; `force` builds all the same, `strict` stops it at
    // warnings too.
    bool force = false;
    bool strict = false;
    std::vector<BuildSource> sources;
    std::filesystem::path output;
};

int buildPackage(const BuildOptions& options);
int listPackage(const std::filesystem::path& package);
int getAttribute(const std::filesystem::path& package, const std::string& path);
int countElements(const std::filesystem::path& package, const std::string& path);
int extractPackage(const std::filesystem::path& package, const std::filesystem::path& folder);

}  // namespace nirq::nqsp
