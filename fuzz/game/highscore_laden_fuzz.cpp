// Feeds arbitrary bytes as the content of "highscore.dat" to the table's loader. Whatever the
// file holds, the loader must not read past it, and it either accepts a table that checks out
// or falls back to the default table with one message.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "game/highscore.h"
#include "tests/support/boxrecorder.h"

namespace {

void Pruefen(bool bedingung) {
    if (!bedingung) {
        std::abort();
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
    for (int platz = 1; platz < nirq::THighscore::Plaetze; ++platz) {
        Pruefen(tabelle.Eintrag(platz).Punkte >= tabelle.Eintrag(platz + 1).Punkte);
    }
    return 0;
}
