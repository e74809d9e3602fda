#pragma once
// The prefix's own bookkeeping, which no installation may write into: the journals of the runs
// (with their key), the registry's files and the drive table. Only the code that keeps them
// writes there.

#include <filesystem>
#include <string_view>

namespace nirq {

inline constexpr std::string_view kJournalFolderName = "journal";
inline constexpr std::string_view kRegistryFolderName = "registry";
inline constexpr std::string_view kDriveTableName = "drives.txt";

// Whether `path` (a native path, absolute or from the current folder) is or lies in one of them.
// Folders above the place are followed through their symbolic links; the last name is taken as
// it is, since a write replaces a link there instead of following it.
bool isBookkeepingPath(const std::filesystem::path& path);

}  // namespace nirq
