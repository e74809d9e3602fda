#pragma once
// Folders that the programs make on the way, outside the installation actions (a drive's root,
// the registry's folder, a folder made in the folder dialog), are announced to the watcher of
// the running installation: before each is made, so that the watcher may refuse it, and with its
// identity once it is made, so that undoing the installation removes it again while it is empty.

#include <filesystem>
#include <system_error>

#include "platform/fileidentity.h"

namespace nirq {

class FolderCreationWatcher {
public:
    virtual ~FolderCreationWatcher() = default;
    // Called before the folder is made; when it throws, the folder is not made.
    virtual void folderCreating(const std::filesystem::path& folder) = 0;
    virtual void folderCreated(const std::filesystem::path& folder, const FileIdentity& identity) = 0;
};

// Makes `watcher` the one that learns of the folders made through createFolder, for as long as
// the object lives. One at a time; the installer has one run at a time.
class ScopedFolderCreationWatcher {
public:
    explicit ScopedFolderCreationWatcher(FolderCreationWatcher& watcher);
    ~ScopedFolderCreationWatcher();
    ScopedFolderCreationWatcher(const ScopedFolderCreationWatcher&) = delete;
    ScopedFolderCreationWatcher& operator=(const ScopedFolderCreationWatcher&) = delete;

private:
    FolderCreationWatcher* previous_;
};

// Makes the one folder `folder` (its parent must exist), announced to the watcher. True when it
// made it; false with `failed` set when it could not, and false without an error when it
// exists already. Throws what the watcher throws.
bool createFolder(const std::filesystem::path& folder, std::error_code& failed);

// Makes every missing folder of `folder`, from the top, each through createFolder. False with
// `failed` set when one could not be made.
bool createFolders(const std::filesystem::path& folder, std::error_code& failed);

}  // namespace nirq
