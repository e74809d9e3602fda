#pragma once
// Shortcuts are freedesktop launcher files: [Desktop Entry] with Type=Application, Exec= the
// target and Comment= the description, made executable so that desktops start them. Menus list
// only files whose names end in ".desktop".

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/atomicfile.h"

namespace nirq {

// The launcher file's text (UTF-8). `name` and `description` are Windows-1252; `target` is a
// native path, quoted in Exec= as the launcher format requires.
std::string launcherFileText(std::string_view name, const std::filesystem::path& target,
                             std::string_view description);

// Writes the launcher file `linkFile` (atomically, executable) for the script path `target`.
// Its Name= is the link file's name without its last extension. On failure returns false and
// sets `error`. `watcher` learns the new file's identity before it gets a name (atomicfile.h).
bool createShortcut(const std::filesystem::path& linkFile, std::string_view target,
                    std::string_view description, std::string* error = nullptr,
                    const NamingWatcher& watcher = {});

// Sets `key` in the [Desktop Entry] group of the launcher file `linkFile` to `value` (UTF-8,
// written with the format's escapes), in place of an earlier setting of it; the file stays
// executable. False, with nothing written, when the file is missing, is no launcher file or
// cannot be replaced.
bool setLauncherValue(const std::filesystem::path& linkFile, std::string_view key, std::string_view value,
                      const NamingWatcher& watcher = {});

}  // namespace nirq
