#pragma once
// Removing an installation as its uninstall data lists it: the files and links of "dateien",
// then the folders of "ordner" deepest first and only when empty, then the registry values of
// "registrywerte" and the keys of "registry" when they hold nothing more, finally the uninstall
// data itself and its folder when empty.
//
// Paths are resolved as the installer resolved them (drive letters, bound letters, native
// paths). Nothing is followed out of what the installation made: a symbolic link that stands
// where a listed file or folder was is removed as a link, and a path that leads through a
// symbolic link inside a folder the installation made (or the folder of the uninstall data) is
// left alone and reported.

#include <filesystem>
#include <string>
#include <vector>

#include "deinstaller/uninstallrecord.h"

namespace nirq {

struct RemovalReport {
    // Folders that still hold files of someone else's, as the uninstall data names them.
    std::vector<std::string> left;
    // What could not be removed, one Windows-1252 sentence each.
    std::vector<std::string> failed;
};

// `dataFile` is the native path of the uninstall data that `record` was read from.
RemovalReport removeInstallation(const UninstallRecord& record, const std::filesystem::path& dataFile);

}  // namespace nirq
