#include "game/highscore.h"

#include <QDate>
#include <fstream>
#include <optional>

#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/folderlock.h"
#include "platform/md5hex.h"

namespace nirq {

namespace {

std::int32_t LeseInt32(const char* bytes) {
    std::uint32_t wert = 0;
    for (int i = 3; i >= 0; --i) {
        wert = (wert << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return static_cast<std::int32_t>(wert);
}

void SchreibeInt32(std::int32_t zahl, char* bytes) {
    const auto wert = static_cast<std::uint32_t>(zahl);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((wert >> (8 * i)) & 0xFF);
    }
}

template <std::size_t N>
std::size_t LeseKurzString(tKurzString<N>& ziel, const char* bytes) {
    ziel.Laenge = static_cast<std::uint8_t>(bytes[0]);
    std::copy_n(bytes + 1, N, ziel.Zeichen.data());
    return N + 1;
}

template <std::size_t N>
std::size_t SchreibeKurzString(const tKurzString<N>& quelle, char* bytes) {
    bytes[0] = static_cast<char>(quelle.Laenge);
    std::copy_n(quelle.Zeichen.data(), N, bytes + 1);
    return N + 1;
}

// Without leading and trailing characters of code 0 to 32 (blanks and control characters).
std::string_view OhneRandzeichen(std::string_view text) {
    auto istRand = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && istRand(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && istRand(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Day, month and four-digit year whatever the locale: a locale's short format may be longer
// than the 10 characters an entry holds and would lose the year's last digit.
std::string DatumHeute() {
    return qstringToAnsi(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
}

}  // namespace

namespace {

using tGeleseneEintraege = std::array<tHighscoreEintrag, 11>;

// Entries 1..11 of a file's content; nullopt when it holds fewer bytes.
std::optional<tGeleseneEintraege> EintraegeLesen(std::istream& datei) {
    std::array<char, THighscore::GeleseneBytes> bytes{};
    datei.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::size_t>(datei.gcount()) != bytes.size()) {
        return std::nullopt;
    }
    tGeleseneEintraege eintraege;
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        eintraege[i] = tHighscoreEintrag::AusBytes(std::span<const char, tHighscoreEintrag::Groesse>(
            bytes.data() + i * tHighscoreEintrag::Groesse, tHighscoreEintrag::Groesse));
    }
    return eintraege;
}

bool EintragRichtig(const tHighscoreEintrag& eintrag) {
    return eintrag.Name.Gueltig() && eintrag.Datum.Gueltig() && eintrag.Pruefsumme.Gueltig() &&
           eintrag.Pruefsumme.Text() == SollPruefsumme(eintrag);
}

bool PlaetzeRichtig(const tGeleseneEintraege& eintraege) {
    bool alleRichtig = true;
    for (int platz = 0; platz < THighscore::Plaetze; ++platz) {
        alleRichtig = EintragRichtig(eintraege[static_cast<std::size_t>(platz)]) && alleRichtig;
    }
    return alleRichtig;
}

}  // namespace

tHighscoreEintrag tHighscoreEintrag::AusBytes(std::span<const char, Groesse> bytes) {
    tHighscoreEintrag eintrag;
    const char* p = bytes.data();
    p += LeseKurzString(eintrag.Name, p);
    eintrag.Punkte = LeseInt32(p);
    p += 4;
    p += LeseKurzString(eintrag.Datum, p);
    eintrag.Level = LeseInt32(p);
    p += 4;
    LeseKurzString(eintrag.Pruefsumme, p);
    return eintrag;
}

void tHighscoreEintrag::InBytes(std::span<char, Groesse> bytes) const {
    char* p = bytes.data();
    p += SchreibeKurzString(Name, p);
    SchreibeInt32(Punkte, p);
    p += 4;
    p += SchreibeKurzString(Datum, p);
    SchreibeInt32(Level, p);
    p += 4;
    SchreibeKurzString(Pruefsumme, p);
}

std::string Pruefsummentext(const tHighscoreEintrag& eintrag) {
    std::string text(OhneRandzeichen(eintrag.Name.Text()));
    text += OhneRandzeichen(eintrag.Datum.Text());
    text += std::to_string(eintrag.Punkte);
    text += std::to_string(eintrag.Level);
    return text;
}

std::string SollPruefsumme(const tHighscoreEintrag& eintrag) {
    return md5Hex(Pruefsummentext(eintrag));
}

THighscore::THighscore(std::filesystem::path datei, MessageSink& meldungen)
    : FDatei(std::move(datei)), FMeldungen(meldungen), FHeute(DatumHeute) {
    Standardtabelle();
}

const tHighscoreEintrag& THighscore::Eintrag(int nummer) const {
    return Highscore.at(static_cast<std::size_t>(nummer - 1));
}

tHighscoreEintrag& THighscore::Eintrag(int nummer) {
    return Highscore.at(static_cast<std::size_t>(nummer - 1));
}

std::string THighscore::Heute() const {
    return FHeute ? FHeute() : std::string();
}

void THighscore::Standardtabelle() {
    const std::string heute = Heute();
    for (int platz = 1; platz <= Plaetze; ++platz) {
        tHighscoreEintrag& eintrag = Eintrag(platz);
        eintrag.Name.Setzen("Noname");
        eintrag.Punkte = 11 - platz;
        eintrag.Datum.Setzen(heute);
        eintrag.Level = 1;
    }
}

void THighscore::HighscoreLaden() {
    FNeu.clear();
    std::ifstream datei(FDatei, std::ios::binary);
    if (!datei.is_open()) {
        std::error_code fehler;
        if (std::filesystem::exists(FDatei, fehler) || fehler) {
            // There is something we cannot read: it cannot be trusted either.
            FMeldungen.showMessage(ManipuliertText, ManipuliertTitel, MessageIcon::Information,
                                   MessageButtons::Ok);
        }
        Standardtabelle();
        return;
    }
    HighscoreLaden(datei);
}

void THighscore::HighscoreLaden(std::istream& datei) {
    FNeu.clear();
    if (const std::optional<tGeleseneEintraege> eintraege = EintraegeLesen(datei)) {
        std::copy(eintraege->begin(), eintraege->end(), Highscore.begin());
        if (HighscorePruefen()) {
            return;
        }
    }
    FMeldungen.showMessage(ManipuliertText, ManipuliertTitel, MessageIcon::Information, MessageButtons::Ok);
    Standardtabelle();
}

bool THighscore::HighscorePruefen() const {
    bool alleRichtig = true;
    for (int platz = 1; platz <= Plaetze; ++platz) {
        alleRichtig = EintragRichtig(Eintrag(platz)) && alleRichtig;  // all ten are compared
    }
    return alleRichtig;
}

std::array<char, THighscore::BlockGroesse> THighscore::Block() const {
    std::array<char, BlockGroesse> bytes{};
    for (int nummer = 1; nummer <= AnzahlEintraege; ++nummer) {
        const auto ab = static_cast<std::size_t>(nummer - 1) * tHighscoreEintrag::Groesse;
        Eintrag(nummer).InBytes(
            std::span<char, tHighscoreEintrag::Groesse>(bytes.data() + ab, tHighscoreEintrag::Groesse));
    }
    return bytes;
}

void THighscore::Zusammenfuehren(const std::filesystem::path& bisher) {
    std::ifstream datei(bisher, std::ios::binary);
    if (!datei.is_open()) {
        return;  // no file yet, or none to trust: this table stands
    }
    const std::optional<tGeleseneEintraege> eintraege = EintraegeLesen(datei);
    if (!eintraege || !PlaetzeRichtig(*eintraege)) {
        return;  // a table that fails the check contributes nothing
    }
    std::copy_n(eintraege->begin(), Plaetze, Highscore.begin());
    for (const tHighscoreEintrag& neu : FNeu) {
        Einordnen(neu);
    }
}

bool THighscore::HighscoreSpeichern(const std::filesystem::path& bisher) {
    // Held from reading the file again until the new one is in place, so that two games that
    // save at the same moment take turns and the second merges with the first one's file.
    const FolderLock sperre(FDatei.parent_path());
    Zusammenfuehren(bisher.empty() ? FDatei : bisher);
    for (int platz = 1; platz <= Plaetze; ++platz) {
        Eintrag(platz).Pruefsumme.Setzen(SollPruefsumme(Eintrag(platz)));
    }
    const std::array<char, BlockGroesse> bytes = Block();
    // The new table replaces the old one only once it is complete and on the disk, so a crash
    // or a full disk never leaves a broken table behind.
    const bool gespeichert = writeFileAtomically(FDatei, std::string_view(bytes.data(), bytes.size()),
                                                 FileMode::Regular, /*durable=*/true);
    if (gespeichert) {
        FNeu.clear();
    } else {
        FMeldungen.showMessage(SpeicherfehlerText, SpeicherfehlerTitel, MessageIcon::Error,
                               MessageButtons::Ok);
    }
    return gespeichert;
}

void THighscore::HighscoreEintragen(std::string_view name, std::int32_t punkte, std::int32_t level) {
    tHighscoreEintrag neu = Eintrag(11);  // its digest is not touched
    neu.Name.Setzen(name);
    neu.Datum.Setzen(Heute());
    neu.Punkte = punkte;
    neu.Level = level;
    FNeu.push_back(neu);
    Einordnen(neu);
}

void THighscore::Einordnen(const tHighscoreEintrag& eintrag) {
    Eintrag(11) = eintrag;
    // Exchanges of neighbours through entry 12; equal points never change places.
    for (int durchgang = 1; durchgang <= 11; ++durchgang) {
        for (int i = 1; i <= 10; ++i) {
            if (Eintrag(i).Punkte < Eintrag(i + 1).Punkte) {
                Eintrag(12) = Eintrag(i);
                Eintrag(i) = Eintrag(i + 1);
                Eintrag(i + 1) = Eintrag(12);
            }
        }
    }
}

}  // namespace nirq
