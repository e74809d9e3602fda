// Feeds arbitrary bytes as "highscore.dat" to the table's loader. Whatever the file holds, the
// loader must not read past it, and the table it leaves must check out once it is saved.
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "game/highscore.h"

namespace {

struct Zaehler : nirq::MessageSink {
    int meldungen = 0;
    nirq::MessageAnswer showMessage(std::string_view, std::string_view, nirq::MessageIcon,
                                    nirq::MessageButtons) override {
        ++meldungen;
        return nirq::MessageAnswer::Ok;
    }
};

void Pruefen(bool bedingung) {
    if (!bedingung) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir ordner;
    const std::filesystem::path datei = std::filesystem::path(ordner.path().toStdString()) / "highscore.dat";
    std::ofstream(datei, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    Zaehler zaehler;
    nirq::THighscore tabelle(datei, zaehler);
    tabelle.DatumsquelleSetzen([] { return std::string("01.01.2000"); });
    tabelle.HighscoreLaden();
    Pruefen(zaehler.meldungen <= 1);
    Pruefen(zaehler.meldungen == 1 || tabelle.HighscorePruefen());

    tabelle.HighscoreEintragen(std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 40)),
                               static_cast<int32_t>(size), 1);
    Pruefen(tabelle.HighscoreSpeichern());
    nirq::THighscore wieder(datei, zaehler);
    zaehler.meldungen = 0;
    wieder.HighscoreLaden();
    Pruefen(zaehler.meldungen == 0);
    const auto gespeichert = tabelle.Block();
    const auto gelesen = wieder.Block();
    Pruefen(std::equal(gelesen.begin(), gelesen.begin() + nirq::THighscore::GeleseneBytes, gespeichert.begin()));
    return 0;
}
