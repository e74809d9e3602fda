/*
 * Brings the path and the prefix into the same resolved form and compares them name by name.
 */
#include "platform/bookkeeping.h"

#include <algorithm>

#include "platform/paths.h"

namespace nirq {

bool isBookkeepingPath(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code failed;  // what cannot be resolved is compared as written
    const fs::path absolute = fs::absolute(path, failed).lexically_normal();
    fs::path where = fs::weakly_canonical(absolute.parent_path(), failed);
    if (absolute.has_filename()) {
        where /= absolute.filename();
    }
    const fs::path prefix = fs::weakly_canonical(fs::absolute(prefixFolder(), failed), failed);
    for (const std::string_view name : {kJournalFolderName, kRegistryFolderName, kDriveTableName}) {
        const fs::path place = prefix / name;
        // Whole path components are compared, and the place matches when all of its own are used
        // up: "journal/x" lies in "journal", "journal2" does not.
        if (std::mismatch(place.begin(), place.end(), where.begin(), where.end()).first == place.end()) {
            return true;
        }
    }
    return false;
}

}  // namespace nirq
