#include "platform/knownfolders.h"

#include <QStandardPaths>
#include <QString>

#include "platform/paths.h"
#include "platform/registry.h"

namespace nirq {
namespace {

std::filesystem::path existingFolder(const std::filesystem::path& folder) {
    std::error_code ignored;  // a folder that cannot be made shows when something is put in it
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path standardFolder(QStandardPaths::StandardLocation location) {
    const QString folder = QStandardPaths::writableLocation(location);
    return existingFolder(std::filesystem::path(folder.toUtf8().toStdString()));
}

}  // namespace

std::optional<std::filesystem::path> programFolder() {
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed || !program.is_absolute()) {
        return std::nullopt;
    }
    return program.parent_path();
}

std::filesystem::path desktopFolder() {
    return standardFolder(QStandardPaths::DesktopLocation);
}

std::filesystem::path programsFolder() {
    return standardFolder(QStandardPaths::ApplicationsLocation);
}

std::optional<std::string> programFilesFolder() {
    const RegistryLookup lookup =
        readRegistryString(RegistryRoot::LocalMachine, kProgramFilesKey, kProgramFilesValue);
    if (!lookup.keyFound) {
        return std::nullopt;
    }
    const std::string folder = lookup.value.value_or(std::string());
    if (!folder.empty()) {
        existingFolder(nativePath(folder));
    }
    return folder;
}

}  // namespace nirq
