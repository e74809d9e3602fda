#pragma once
// Installations made in the test process as the installer makes them (its host functions on a
// package in memory), then removed as the deinstaller removes them, in one temporary home.

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "deinstaller/removal.h"
#include "deinstaller/uninstallrecord.h"
#include "installer/installactions.h"
#include "installer/uninstalllist.h"
#include "package/setuppackage.h"
#include "package/treewriter.h"
#include "support/boxrecorder.h"
#include "support/temporaryhome.h"

namespace nirq::testing {

// The package every run installs from: "xml.binfiles.file[n].bin" holds `contents[n - 1]`.
inline TreeElement trustPackage(const std::vector<std::string>& contents) {
    std::vector<PackageFile> files;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        files.push_back({"datei" + std::to_string(i + 1), contents[i]});
    }
    return makeSetupPackage("main() { }", std::move(files));
}

// One installer run: its own uninstall list and actions on the package.
class InstallerSession {
public:
    explicit InstallerSession(const TreeElement& package) {
        package_.LoadFromBytes(encodeTree(package), "setup.nqsp");
    }
    InstallActions& actions() { return actions_; }
    InstallActions* operator->() { return &actions_; }
    BoxRecorder& boxes() { return boxes_; }

private:
    TXML package_;
    UninstallList list_;
    BoxRecorder boxes_;
    InstallActions actions_{package_, list_, boxes_};
};

struct Uninstalled {
    std::optional<std::string> refused;  // why the data was not used; then nothing was removed
    RemovalReport report;
};

// Reads the uninstall data as the deinstaller does and removes what it lists.
inline Uninstalled uninstallWith(const std::filesystem::path& data) {
    Uninstalled result;
    int error = 0;
    std::string why = "unreadable";
    const std::optional<std::string> bytes = readUninstallDataFile(data, error);
    const std::optional<SealedUninstallData> sealed = bytes ? openUninstallData(*bytes, &why) : std::nullopt;
    if (!sealed) {
        result.refused = why;
        return result;
    }
    result.report = removeInstallation(parseUninstallRecord(sealed->listText), sealed->manifest, data);
    return result;
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace nirq::testing
