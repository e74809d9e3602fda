#pragma once
// Where the game keeps "highscore.dat": beside the program when that folder is writable, else
// in the user's data folder ($XDG_DATA_HOME/schollix). The table is read from where it was
// written last, so moving between the two places loses no result.

#include <filesystem>

namespace nirq {

struct THighscoreOrt {
    std::filesystem::path Programmordner;
    std::filesystem::path Datenordner;

    // The game's places: beside `programmordner` and $XDG_DATA_HOME/schollix.
    static THighscoreOrt Fuer(const std::filesystem::path& programmordner);

    // The file to read: the one of the two that was written last; beside the program when
    // neither exists.
    std::filesystem::path Lesen() const;
    // The file to write: beside the program when that folder is writable, else in the data
    // folder, which is created when missing.
    std::filesystem::path Schreiben() const;
};

}  // namespace nirq
