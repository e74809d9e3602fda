// nqsp build: a package with the script and the files in command-line order.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

#include "commands.h"
#include "installer/scriptcheck.h"
#include "package/setuppackage.h"
#include "texts.h"

namespace nirq::nqsp {
namespace {

namespace fs = std::filesystem;

// Every regular file below `folder` with its relative path ("/" between folders) as id,
// sorted by that path so that the package does not depend on the order of the file system.
// `output` is left out, so that a package built into the folder does not swallow its
// predecessor.
bool collectFolder(const fs::path& folder, const fs::path& output, std::vector<PackageFile>& files) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        std::cerr << "nqsp: " << inQuotes(folder.string()) << " ist kein Ordner.\n";
        return false;
    }
    std::vector<std::pair<std::string, fs::path>> found;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored) || fs::equivalent(it->path(), output, ignored)) {
            continue;
        }
        found.emplace_back(fs::relative(it->path(), folder).generic_string(), it->path());
    }
    if (error) {
        std::cerr << "nqsp: Der Ordner " << inQuotes(folder.string())
                  << " kann nicht gelesen werden: " << error.message() << ".\n";
        return false;
    }
    std::sort(found.begin(), found.end());
    for (auto& [relative, path] : found) {
        const std::optional<std::string> id = ansiFromUtf8(relative);
        if (!id) {
            std::cerr << "nqsp: Der Dateiname " << inQuotes(relative)
                      << " enth\u00e4lt Zeichen, die eine Kennung (Windows-1252) nicht fassen kann.\n";
            return false;
        }
        files.push_back({*id, FileContent{path}});
    }
    return true;
}

void warnAboutDuplicateIds(const std::vector<PackageFile>& files) {
    std::set<std::string> seen;
    for (const PackageFile& file : files) {
        if (!seen.insert(file.id).second) {
            std::cerr << "nqsp: Hinweis: Die Kennung " << inQuotes(printable(file.id))
                      << " kommt mehrmals vor; Skripte finden nur die erste Datei damit.\n";
        }
    }
}

// Prints the script's findings on standard error; false when they fail a strict build. A script
// that cannot be read is left to the build, which reports it.
bool scriptPassesCheck(const BuildOptions& options) {
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
        return true;
    }
    const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<Finding> findings = CheckPackageScript(script);
    for (const Finding& finding : findings) {
        std::cerr << FormatFinding(options.script.string(), finding) << "\n";
    }
    if (options.strict && FailsCheck(findings, true)) {
        std::cerr << "nqsp: Mit --strict wird aus einem Skript mit Funden kein Paket gebaut.\n";
        return false;
    }
    return true;
}

}  // namespace

int buildPackage(const BuildOptions& options) {
    if (!scriptPassesCheck(options)) {
        return 1;
    }
    std::vector<PackageFile> files;
    for (const BuildSource& source : options.sources) {
        if (source.kind == BuildSource::Kind::Folder) {
            if (!collectFolder(source.path, options.output, files)) {
                return 1;
            }
            continue;
        }
        const std::optional<std::string> id = ansiFromUtf8(source.id);
        if (!id) {
            std::cerr << "nqsp: Die Kennung " << inQuotes(source.id)
                      << " enth\u00e4lt Zeichen, die Windows-1252 nicht fassen kann.\n";
            return 1;
        }
        files.push_back({*id, FileContent{source.path}});
    }
    warnAboutDuplicateIds(files);
    const std::size_t count = files.size();
    try {
        writeTreeFile(makeSetupPackage(FileContent{options.script}, std::move(files)), options.output);
    } catch (const TreeWriteError& error) {
        std::cerr << "nqsp: " << error.what() << "\n";
        return 1;
    }
    std::error_code ignored;
    std::cout << options.output.string() << ": " << count << (count == 1 ? " Datei, " : " Dateien, ")
              << fs::file_size(options.output, ignored) << " Byte\n";
    return 0;
}

}  // namespace nirq::nqsp
