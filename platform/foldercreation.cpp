/*
 * Makes folders one level at a time and reports to the watcher held in a file-wide pointer. A
 * ScopedFolderCreationWatcher sets that pointer and restores the former one when destroyed, so
 * nested scopes must end in reverse order.
 */
#include "platform/foldercreation.h"

#include <sys/stat.h>

#include <cerrno>

namespace nirq {
namespace {

FolderCreationWatcher* currentWatcher = nullptr;

}  // namespace

ScopedFolderCreationWatcher::ScopedFolderCreationWatcher(FolderCreationWatcher& watcher)
    : previous_(currentWatcher) {
    currentWatcher = &watcher;
}

ScopedFolderCreationWatcher::~ScopedFolderCreationWatcher() {
    currentWatcher = previous_;
}

bool createFolder(const std::filesystem::path& folder, std::error_code& failed) {
    failed.clear();
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return false;
    }
    if (currentWatcher) {
        currentWatcher->folderCreating(folder);
    }
    if (::mkdir(folder.c_str(), 0777) != 0) {
        // Another process may have made the folder since the lstat; it then counts as existing,
        // and folderCreated is not called.
        if (errno != EEXIST) {
            failed.assign(errno, std::generic_category());
        }
        return false;
    }
    if (currentWatcher && ::lstat(folder.c_str(), &info) == 0) {
        currentWatcher->folderCreated(folder, FileIdentity::of(info));
    }
    return true;
}

bool createFolders(const std::filesystem::path& folder, std::error_code& failed) {
    failed.clear();
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder.lexically_normal()) {
        if (part.empty()) {
            continue;  // a trailing separator
        }
        // "/a/b" is walked as "/", "/a", "/a/b", and the root is skipped.
        made /= part;
        if (made == made.root_path()) {
            continue;
        }
        // The result is not used, since false also means that the folder exists; only `failed`
        // stops the walk. Folders made before a failure stay.
        createFolder(made, failed);
        if (failed) {
            return false;
        }
    }
    return true;
}

}  // namespace nirq
