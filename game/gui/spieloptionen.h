#pragma once
// The player's choices in the menu that the game remembers between runs, kept with QSettings
// in an INI file (by default ~/.config/schollix/schollix.conf).

#include <filesystem>

namespace nirq {

struct tSpieloptionen {
    bool AutomatischPausieren = true;  // pause when the window is minimised or the game loses the focus
    bool Tastatur = true;              // arrow keys, Space and Enter play
    bool Gruppenvorschau = false;      // off: the board looks as designed
    bool Klaenge = true;

    bool operator==(const tSpieloptionen&) const = default;

    // The options in `datei`; the defaults for what it does not hold, or without a file.
    static tSpieloptionen Laden(const std::filesystem::path& datei);
    // Writes them to `datei`; nothing without a file. Returns whether they were written.
    bool Speichern(const std::filesystem::path& datei) const;

    // The user's file: $XDG_CONFIG_HOME/schollix/schollix.conf.
    static std::filesystem::path Standarddatei();
};

}  // namespace nirq
