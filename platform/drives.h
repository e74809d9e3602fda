#pragma once
// Drive letters bound to native folders whose names Windows-1252 cannot express (a home folder
// "/home/Дмитрий", a desktop "桌面"), so that scripts can still name them: "Z:\x" then means
// "/home/Дмитрий/x". Letters are bound from Z: downwards to D:, each only while nothing else
// uses it (no folder drive_<letter> in the prefix), and never change once bound, so that the
// uninstall data stays resolvable. C: is never bound.
//
// The table is the UTF-8 file <prefix>/drives.txt, one binding a line:
//   ; comment
//   Z:=/home/Дмитрий
// Bytes of a folder name that are not UTF-8, control characters and "\" are written \xHH.
// A table that cannot be read exactly is never rewritten; every use of a bound letter then fails.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nirq {

struct DriveBinding {
    char letter;                   // 'D' to 'Z'
    std::filesystem::path folder;  // absolute
};

// nullopt and `error` (the line and what is wrong, Windows-1252) for a damaged table.
std::optional<std::vector<DriveBinding>> parseDriveTable(std::string_view text, std::string* error = nullptr);
std::string serializeDriveTable(const std::vector<DriveBinding>& bindings);

// The folder bound to `letter` (either case), nullopt when none is. Throws PathError when the
// table cannot be read exactly.
std::optional<std::filesystem::path> boundDriveFolder(char letter);

// The letter bound to the absolute folder `folder`; binds the highest free letter when it has
// none. Throws PathError when no letter is free or the table cannot be read or written.
char driveLetterFor(const std::filesystem::path& folder);

}  // namespace nirq
