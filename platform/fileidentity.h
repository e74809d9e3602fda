#pragma once
// What tells one file or folder from every other at its place: its device and inode, with its
// size and modification time, which also tell it from a later file that reuses the inode. A
// journal keeps it to undo only what is still the run's own. A file of the same size that gets
// the inode of one just removed within the file system's clock tick (a few milliseconds) cannot
// be told from it.

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nirq {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileIdentity of(const struct stat& info) {
        return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    }

    // The same inode: the file itself, whatever was done to it since.
    bool sameInode(const struct stat& info) const { return info.st_dev == device && info.st_ino == inode; }
    // The same inode with the same size and modification time: the file as it was.
    bool unchanged(const struct stat& info) const {
        return sameInode(info) && info.st_size == size && info.st_mtim.tv_sec == modified.tv_sec &&
               info.st_mtim.tv_nsec == modified.tv_nsec;
    }

    // Four text fields (decimal numbers; the time as seconds "." nanoseconds) and back.
    std::vector<std::string> fields() const;
    static std::optional<FileIdentity> fromFields(const std::vector<std::string_view>& fields);
};

// The identity of what stands at `path` (not following a last symbolic link), if anything does.
std::optional<FileIdentity> identityAt(const std::filesystem::path& path);

}  // namespace nirq
