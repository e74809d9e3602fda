#pragma once
// An inter-process lock of a folder (flock on the folder itself), held while the object lives.
// Programs that change the files of one folder together (the registry, the journals of a prefix)
// take it around each change.

#include <filesystem>

namespace nirq {

class FolderLock {
public:
    // Waits for the lock of the existing folder `folder`.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // 0 when the lock is held, else errno of what failed.
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace nirq
