#pragma once
// An exclusive lock of a folder that processes share: flock on the folder itself, so that no
// lock file is left behind. Programs that change a file of the folder by reading, changing and
// replacing it hold the lock for the whole change, and so never lose each other's changes.

#include <filesystem>

namespace nirq {

class FolderLock {
public:
    // Waits until the lock is held; the folder is created when missing. A folder that cannot
    // be opened leaves the lock not held (error()).
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // 0 while the lock is held, else the errno of the failure.
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace nirq
