/*
 * Picks the path of the highscore table from two folders, the program's and one under the user's
 * generic data location. Reading goes by the newer modification time, writing by the permissions
 * of the program folder, so the two can name different files. The table itself is not opened here.
 */
#include "game/highscoreort.h"

#include <unistd.h>

#include <QStandardPaths>
#include <system_error>

namespace nirq {

namespace {

constexpr const char* Dateiname = "highscore.dat";

bool Beschreibbar(const std::filesystem::path& ordner) {
    return ::access(ordner.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

THighscoreOrt THighscoreOrt::Fuer(const std::filesystem::path& programmordner) {
    const QString daten = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {programmordner, std::filesystem::path(daten.toStdString()) / "schollix"};
}

std::filesystem::path THighscoreOrt::Lesen() const {
    const std::filesystem::path nebenan = Programmordner / Dateiname;
    const std::filesystem::path daten = Datenordner / Dateiname;
    std::error_code fehler;
    const auto zeitNebenan = std::filesystem::last_write_time(nebenan, fehler);
    // Without a readable time beside the program, only the existence of the other copy counts.
    if (fehler) {
        return std::filesystem::exists(daten, fehler) ? daten : nebenan;
    }
    const auto zeitDaten = std::filesystem::last_write_time(daten, fehler);
    // Equal times, or a failed query in the data folder, keep the file beside the program.
    return !fehler && zeitDaten > zeitNebenan ? daten : nebenan;
}

std::filesystem::path THighscoreOrt::Schreiben() const {
    if (Beschreibbar(Programmordner)) {
        return Programmordner / Dateiname;
    }
    std::error_code ignoriert;  // a folder that cannot be made shows as a failed save
    std::filesystem::create_directories(Datenordner, ignoriert);
    return Datenordner / Dateiname;
}

}  // namespace nirq
