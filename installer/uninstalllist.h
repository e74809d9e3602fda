#pragma once
// UninstallList: the uninstall data, an ordered list of text lines. Three fixed lines open it;
// behind them stand sections, each a header line "[name]" followed by its lines, newest first.
// Saved as Windows-1252 text with every line ended by CR LF.

#include <filesystem>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/atomicfile.h"

namespace nirq {

// The sections the installer writes itself: the folders it had to create, the files and links it
// made, the keys of the registry values it wrote, and each of these values as the script named
// it ("HKEY_LOCAL_MACHINE\Software\Firma\Pfad"), so that an uninstall removes exactly those.
inline constexpr std::string_view kFolderSection = "ordner";
inline constexpr std::string_view kFileSection = "dateien";
inline constexpr std::string_view kRegistrySection = "registry";
inline constexpr std::string_view kRegistryValueSection = "registrywerte";
// Scripts add this one: its first line names the program for the uninstaller's question.
inline constexpr std::string_view kProgramSection = "programm";

class UninstallList {
public:
    UninstallList();

    // AddUninstallLine: inserts `line` directly below the first line (from the top) that equals
    // "[" + section + "]", exactly; without one, appends that header and then the line.
    void addLine(std::string_view section, std::string_view line);

    std::vector<std::string> lines() const;
    // The file's bytes: each line followed by "\r\n".
    std::string text() const;
    // Writes the file atomically; on failure returns false and sets `error` (the reason).
    // `watcher` learns the new file's identity before it gets a name (atomicfile.h).
    bool save(const std::filesystem::path& file, std::string* error, const NamingWatcher& watcher = {}) const;

private:
    using Position = std::list<std::string>::iterator;
    Position firstLineEqualTo(const std::string& text);

    std::list<std::string> lines_;
    // The first line of each header text asked for so far. Lines are only ever inserted, so a
    // header's first occurrence moves only when another line of the same text is inserted;
    // that forgets the entry, and the next search scans again.
    std::unordered_map<std::string, Position> headers_;
};

}  // namespace nirq
