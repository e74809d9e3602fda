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

bool readFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Reads and checks the script against the files the package will hold, prints each finding on
// standard error, and gives the script as the package holds it (Windows-1252); nullopt when the
// build stops: the script cannot be read or converted, it has an error (unless --force), or with
// --strict any finding at all.
std::optional<std::string> checkedScript(const BuildOptions& options, const std::vector<PackageFile>& files) {
    std::string bytes;
    if (!readFile(options.script, bytes)) {
        std::cerr << "nqsp: Das Skript " << inQuotes(options.script.string())
                  << " kann nicht gelesen werden.\n";
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (const PackageFile& file : files) {
        ids.push_back(file.id);
    }
    std::optional<std::string> script;
    const std::vector<Finding> findings = CheckScriptFile(bytes, script, &ids);
    for (const Finding& finding : findings) {
        std::cerr << FormatFinding(options.script.string(), finding) << "\n";
    }
    if (!script) {
        std::cerr << "nqsp: Das Skript l\u00e4sst sich nicht in Windows-1252 umwandeln; es wird kein Paket "
                     "gebaut.\n";
        return std::nullopt;
    }
    if (options.strict && FailsCheck(findings, true)) {
        std::cerr << "nqsp: Mit --strict wird aus einem Skript mit Funden kein Paket gebaut.\n";
        return std::nullopt;
    }
    if (FailsCheck(findings, false)) {
        if (!options.force) {
            std::cerr
                << "nqsp: Das Skript hat Fehler; es wird kein Paket gebaut (--force baut es trotzdem).\n";
            return std::nullopt;
        }
        std::cerr << "nqsp: Das Skript hat Fehler; mit --force wird das Paket trotzdem gebaut.\n";
    }
    return script;
}

// The files of the package in command-line order; false when one cannot be taken.
bool collectFiles(const BuildOptions& options, std::vector<PackageFile>& files) {
    for (const BuildSource& source : options.sources) {
        if (source.kind == BuildSource::Kind::Folder) {
            if (!collectFolder(source.path, options.output, files)) {
                return false;
            }
            continue;
        }
        const std::optional<std::string> id = ansiFromUtf8(source.id);
        if (!id) {
            std::cerr << "nqsp: Die Kennung " << inQuotes(source.id)
                      << " enth\u00e4lt Zeichen, die Windows-1252 nicht fassen kann.\n";
            return false;
        }
        files.push_back({*id, FileContent{source.path}});
    }
    return true;
}

}  // namespace

int buildPackage(const BuildOptions& options) {
    std::vector<PackageFile> files;
    if (!collectFiles(options, files)) {
        return 1;
    }
    std::optional<std::string> script = checkedScript(options, files);
    if (!script) {
        return 1;
    }
    warnAboutDuplicateIds(files);
    const std::size_t count = files.size();
    try {
        writeTreeFile(makeSetupPackage(std::move(*script), std::move(files)), options.output);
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
