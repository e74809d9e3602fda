#pragma once
// The user's standard folders, as native paths without a trailing separator. Like their
// Windows counterparts they always exist: each is created when it is missing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace nirq {

// These names come from the system as bytes (HOME, the XDG variables, user-dirs.dirs) and are
// kept byte for byte, also where they are no UTF-8.

// $HOME; "/" when it is not set.
std::filesystem::path homeFolder();

// The XDG desktop folder: what XDG_DESKTOP_DIR in $XDG_CONFIG_HOME/user-dirs.dirs names
// ("$HOME/Schreibtisch" or an absolute path), else ~/Desktop.
std::filesystem::path desktopFolder();

// The folder that the text of a user-dirs.dirs file gives for `key` ("XDG_DESKTOP_DIR"), with
// "$HOME" standing for `home`; the last line of the key counts, as when the shell reads the
// file. nullopt when no line gives a usable folder. Comments, other keys and values that are
// neither "$HOME/..." nor absolute are passed over.
std::optional<std::filesystem::path> userDirFromText(std::string_view text, std::string_view key,
                                                     const std::filesystem::path& home);

// The XDG applications folder ($XDG_DATA_HOME/applications, ~/.local/share/applications),
// where desktop menus find launcher files: the start menu's programs folder.
std::filesystem::path programsFolder();

// The folder of the running program's file, as the bytes of its name (from /proc/self/exe, so
// that no conversion can change them); nullopt when the system does not tell.
std::optional<std::filesystem::path> programFolder();

// The registry value ProgramFilesDir (Windows-1252, as stored; "" when the value is missing),
// or nullopt when its key cannot be opened. The folder it names is created when missing.
std::optional<std::string> programFilesFolder();

}  // namespace nirq
