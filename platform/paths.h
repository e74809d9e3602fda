#pragma once
// Paths as scripts write them (Windows style, Windows-1252 bytes) reach the Linux file system
// only through nativePath: a drive letter maps to the folder drive_<letter> inside the prefix.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class QString;

namespace nirq {

// A path that cannot pass between a script and the file system without changing. what() is a
// German sentence in UTF-8.
class PathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// $NIRQ_PREFIX, else $XDG_DATA_HOME/nirq, else ~/.local/share/nirq.
std::filesystem::path prefixFolder();

// The folder that stands for a drive's root ('C' and 'c' give <prefix>/drive_c), or the folder
// bound to the letter (drives.h). A drive_<letter> folder is created when missing, so that a
// drive root always exists as it does on Windows.
std::filesystem::path driveRoot(char letter);

// Maps a script's path to a native one:
//   "C:\Programme\Foo" -> <prefix>/drive_c/Programme/Foo  (".." stops at the drive root)
//   "Z:\Foo"            -> <bound folder>/Foo                (a letter bound in drives.h)
//   "\Foo"             -> <prefix>/drive_c/Foo            (the root of the current drive, C:)
//   "/usr/share/foo"   -> /usr/share/foo                  (native path)
//   "data\x.txt"       -> data/x.txt                      (relative to the current folder)
// Both separators split folders. The empty text gives the empty path. Throws PathError when a
// path with a drive letter meets a damaged drive table.
std::filesystem::path nativePath(std::string_view scriptPath);

// Whether `c` separates folders in a script's path ("\\" or "/").
bool isScriptPathSeparator(char c);
// Whether any name in the script's path `path` is "." or "..".
bool hasDotParts(std::string_view path);

// As nativePath, but a missing drive_<letter> folder is not created: the path then names
// something that does not exist. For programs that only read or remove (the deinstaller).
std::filesystem::path existingNativePath(std::string_view scriptPath);

// A native path as a script sees it, exactly: its UTF-8 name in Windows-1252. An absolute path
// that Windows-1252 cannot express (or with a "\" in a name) is given through the drive letter
// bound to its deepest folder that needs one ("/home/Дмитрий/.local/opt" -> "Z:\.local\opt").
// Throws PathError when that fails too; never gives a changed path.
std::string scriptTextFromNative(const std::filesystem::path& path);

// A folder as the host hands it to a script where Windows ends it with a backslash: as
// scriptTextFromNative, ending with "/" ("/home/anna/Spiele/") or, through a bound drive
// letter, with "\" ("Z:\Spiele\"). Throws PathError as scriptTextFromNative does.
std::string scriptFolderFromNative(const std::filesystem::path& folder);

// A native path for showing in a message, in Windows-1252; characters it cannot show become
// "?". Never for a path that is used.
std::string displayPath(const std::filesystem::path& path);

// The existing absolute path that Qt shows as `shown`, as the bytes of its names. Qt reads a name
// whose bytes are no UTF-8 with U+FFFD in their place and cannot write it back; such a name is
// found again as the one entry of its folder that Qt reads the same. nullopt when a name is not
// there or two entries read the same.
std::optional<std::filesystem::path> existingPathShownAs(const QString& shown);

}  // namespace nirq
