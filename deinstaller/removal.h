#pragma once
// Removing an installation: only what it made, as its record in the uninstall data proves
// (installer/installmanifest.h), never what the sections' lines merely name.
//
// 1. Files and launchers the installation made go when their size and SHA-256 are still those
//    it wrote; a changed one stays and is named. What stood there before the installation
//    replaced it stays too.
// 2. A line that the script added to "dateien" or "ordner" is removed only when it lies inside
//    a folder that the installation made; anything else it names stays and is named.
// 3. Folders the installation made go deepest first, each only when empty.
// 4. Registry values the installation wrote go (a value it replaced stays), and a value that the
//    script added to "registrywerte" goes only below a key the installation made; then the keys
//    it made, when they hold nothing more. The lines of "registry" name keys and remove nothing.
// 5. Last the uninstall data and the folders holding it that the installation made, but only
//    when nothing failed, so that a second run can try again.
//
// Paths are resolved in the installation's prefix without creating anything there. Nothing is
// followed out of what the installation made: its files and folders are reached one name at a
// time through no symbolic link that was not there when it wrote them.

#include <filesystem>
#include <string>
#include <vector>

#include "deinstaller/uninstallrecord.h"
#include "installer/installmanifest.h"

namespace nirq {

struct RemovalReport {
    // Folders of the installation that still hold someone else's files, as the data names them.
    std::vector<std::string> left;
    // Files of the installation that changed since; they stay.
    std::vector<std::string> changed;
    // What the uninstall data names but the installation did not make; it stays.
    std::vector<std::string> foreign;
    // What could not be removed, one Windows-1252 sentence each. Then the data stays.
    std::vector<std::string> failed;
};

// `dataFile` is the native path of the uninstall data that `record` and `manifest` were read
// from. The installation's prefix must be the process's prefix.
RemovalReport removeInstallation(const UninstallRecord& record, const InstallManifest& manifest,
                                 const std::filesystem::path& dataFile);

}  // namespace nirq
