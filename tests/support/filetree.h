#pragma once
// What a folder holds, for comparing a sandbox before and after: every folder, file and
// symbolic link below it with its kind, permissions and content. Texts naming the sandbox's own
// temporary folder are written as "<ROOT>", so that two sandboxes can be compared.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "support/temporaryhome.h"

namespace nirq::testing {

using FileTree = std::map<std::string, std::string>;

inline std::string withoutRoot(std::string text, const std::string& root) {
    for (std::size_t at = 0; (at = text.find(root, at)) != std::string::npos;) {
        text.replace(at, root.size(), "<ROOT>");
        at += 6;
    }
    return text;
}

// The installation's record in uninstall data holds digests of files that name the sandbox (a
// launcher's Exec=) and is sealed with a digest of itself, so two sandboxes' data differ there
// alone: each digest of the record is written "<SHA-256>".
inline std::string withoutDigestsOfUninstallData(std::string text) {
    const std::size_t record = text.find("\r\n[nirq-installation]\r\n");
    if (record == std::string::npos) {
        return text;
    }
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    for (std::size_t at = record; at + 64 <= text.size(); ++at) {
        if (std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                        text.begin() + static_cast<std::ptrdiff_t>(at + 64), isHex)) {
            text.replace(at, 64, "<SHA-256>");
        }
    }
    return text;
}

// `root`'s entries by their path below it; `sandbox` is replaced in contents and link targets.
inline FileTree fileTree(const std::filesystem::path& root, const std::filesystem::path& sandbox) {
    FileTree tree;
    std::error_code failed;
    for (auto it = std::filesystem::recursive_directory_iterator(root, failed);
         !failed && it != std::filesystem::recursive_directory_iterator(); it.increment(failed)) {
        const std::filesystem::path& path = it->path();
        struct stat info {};
        ::lstat(path.c_str(), &info);
        const std::string name = path.lexically_relative(root).string();
        const std::string mode = std::to_string(info.st_mode & 07777);
        if (S_ISLNK(info.st_mode)) {
            tree[name] =
                "link " + withoutRoot(std::filesystem::read_symlink(path).string(), sandbox.string());
        } else if (S_ISDIR(info.st_mode)) {
            tree[name] = "folder " + mode;
        } else {
            tree[name] = "file " + mode + " " +
                         withoutDigestsOfUninstallData(withoutRoot(readFile(path), sandbox.string()));
        }
    }
    return tree;
}

// The entries in which two trees differ, for a readable failure.
inline std::string treeDifference(const FileTree& a, const FileTree& b) {
    std::string text;
    for (const auto& [name, entry] : a) {
        const auto other = b.find(name);
        if (other == b.end()) {
            text += "  only in the first: " + name + "\n";
        } else if (other->second != entry) {
            text += "  differs: " + name + "\n";
        }
    }
    for (const auto& [name, entry] : b) {
        if (!a.contains(name)) {
            text += "  only in the second: " + name + "\n";
        }
    }
    return text;
}

}  // namespace nirq::testing
