// Feeds arbitrary bytes as the content of "highscore.dat" to the table's loader, and as the
// file another game saved to a save that merges with it. Whatever the file holds, the loader
// must not read past it, and it either accepts a table that checks out or falls back to the
// default table with one message; a merging save writes a table that checks out, in order.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/highscore.h"
#include "tests/support/boxrecorder.h"

namespace {

void Pruefen(bool bedingung) {
    if (!bedingung) {
        std::abort();
    }
}

// A folder of this process for the files of the merging save, removed when the process ends.
struct Arbeitsordner {
    std::filesystem::path Pfad;
    Arbeitsordner() {
        std::string muster = (std::filesystem::temp_directory_path() / "highscore-fuzz-XXXXXX").string();
        Pruefen(::mkdtemp(muster.data()) != nullptr);
        Pfad = muster;
    }
    ~Arbeitsordner() {
        std::error_code ignoriert;
        std::filesystem::remove_all(Pfad, ignoriert);
    }
};

const std::filesystem::path& Ordner() {
    static const Arbeitsordner ordner;
    return ordner.Pfad;
}

void PlaetzeGeordnet(const nirq::THighscore& tabelle) {
    for (int platz = 1; platz < nirq::THighscore::Plaetze; ++platz) {
        Pruefen(tabelle.Eintrag(platz).Punkte >= tabelle.Eintrag(platz + 1).Punkte);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream inhalt(bytes);

    nirq::testing::BoxRecorder meldungen;
    nirq::THighscore tabelle("highscore.dat", meldungen);
    tabelle.DatumsquelleSetzen([] { return std::string("01.01.2000"); });
    tabelle.HighscoreLaden(inhalt);
    Pruefen(meldungen.boxes.size() <= 1);
    Pruefen(meldungen.boxes.size() == 1 || tabelle.HighscorePruefen());

    // Entering a result sorts the places, whatever order the file held them in.
    tabelle.HighscoreEintragen(bytes.substr(0, 40), static_cast<int32_t>(size), 1);
    PlaetzeGeordnet(tabelle);

    // A save that merges with these bytes as the file on disk.
    const std::filesystem::path bisher = Ordner() / "bisher.dat";
    std::ofstream(bisher, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(size));
    nirq::THighscore neu(Ordner() / "highscore.dat", meldungen);
    neu.DatumsquelleSetzen([] { return std::string("02.01.2000"); });
    neu.HighscoreEintragen("Neu", 100, 2);
    Pruefen(neu.HighscoreSpeichern(bisher));
    PlaetzeGeordnet(neu);
    meldungen.boxes.clear();
    nirq::THighscore gelesen(Ordner() / "highscore.dat", meldungen);
    gelesen.HighscoreLaden();
    Pruefen(meldungen.boxes.empty());
    return 0;
}
