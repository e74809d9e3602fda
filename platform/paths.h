#pragma once
// Paths as scripts write them (Windows style, Windows-1252 bytes) reach the Linux file system
// only through nativePath: a drive letter maps to the folder drive_<letter> inside the prefix.

#include <filesystem>
#include <string>
#include <string_view>

namespace nirq {

// $NIRQ_PREFIX, else $XDG_DATA_HOME/nirq, else ~/.local/share/nirq.
std::filesystem::path prefixFolder();

// The folder that stands for a drive's root ('C' and 'c' give <prefix>/drive_c). It is created
// when missing, so that a drive root always exists as it does on Windows.
std::filesystem::path driveRoot(char letter);

// Maps a script's path to a native one:
//   "C:\Programme\Foo" -> <prefix>/drive_c/Programme/Foo  (".." stops at the drive root)
//   "\Foo"             -> <prefix>/drive_c/Foo            (the root of the current drive, C:)
//   "/usr/share/foo"   -> /usr/share/foo                  (native path)
//   "data\x.txt"       -> data/x.txt                      (relative to the current folder)
// Both separators split folders. The empty text gives the empty path.
std::filesystem::path nativePath(std::string_view scriptPath);

// A native path as a script sees it: its UTF-8 name converted to Windows-1252.
std::string scriptTextFromNative(const std::filesystem::path& path);

}  // namespace nirq
