#pragma once
// The ten best results and the file "highscore.dat" that keeps them. Every entry carries the
// MD5 digest of its own fields, so that a table edited by hand is noticed when it is read and
// replaced by the default table.
//
// The file holds the 12 entries of the table block back to back, 83 bytes each, little-endian:
//   0  Name        short string: length byte 0..30, then 30 characters (Windows-1252)
//   31 Punkte      signed 32-bit
//   35 Datum       short string: length byte 0..10, then 10 characters
//   46 Level       signed 32-bit
//   50 Pruefsumme  short string: length byte 32, then the digest in upper-case hexadecimal
// Entries 1..10 are the places; 11 takes a new result and then holds the one that fell off;
// 12 is the exchange slot of the sort. Bytes after a string's length are undefined.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"

namespace nirq {

// A string with a length byte and a fixed character area of N bytes.
template <std::size_t N>
struct tKurzString {
    static constexpr std::size_t Kapazitaet = N;

    std::uint8_t Laenge = 0;
    std::array<char, N> Zeichen{};

    // A length byte that claims more than the area holds, read from a file.
    bool Gueltig() const { return Laenge <= N; }
    // The characters the length byte counts, never more than the area holds.
    std::string_view Text() const { return {Zeichen.data(), std::min<std::size_t>(Laenge, N)}; }
    // Stores the first N characters of `text`.
    void Setzen(std::string_view text) {
        Zeichen.fill('\0');
        Laenge = static_cast<std::uint8_t>(std::min(text.size(), N));
        std::copy_n(text.data(), Laenge, Zeichen.data());
    }
};

struct tHighscoreEintrag {
    static constexpr std::size_t Groesse = 83;

    tKurzString<30> Name;
    std::int32_t Punkte = 0;
    tKurzString<10> Datum;
    std::int32_t Level = 0;
    tKurzString<32> Pruefsumme;

    static tHighscoreEintrag AusBytes(std::span<const char, Groesse> bytes);
    void InBytes(std::span<char, Groesse> bytes) const;
};

// The text the digest of an entry is taken over: the name and the date without leading and
// trailing characters of code 0..32, then the points and the level in decimal.
std::string Pruefsummentext(const tHighscoreEintrag& eintrag);
// The digest text of the entry: MD5 of its Pruefsummentext in 32 upper-case hexadecimal digits.
std::string SollPruefsumme(const tHighscoreEintrag& eintrag);

class THighscore {
public:
    static constexpr int Plaetze = 10;
    static constexpr int AnzahlEintraege = 12;
    static constexpr std::size_t BlockGroesse = AnzahlEintraege * tHighscoreEintrag::Groesse;  // 996
    // A file is read as far as entry 11; what follows is ignored.
    static constexpr std::size_t GeleseneBytes = 11 * tHighscoreEintrag::Groesse;  // 913

    static constexpr std::string_view ManipuliertText =
        "Der Highscore wurde manipuliert und wird deshalb gel\xF6scht!";
    static constexpr std::string_view ManipuliertTitel = "Schummler!";
    static constexpr std::string_view SpeicherfehlerText = "Konnte Highscore nicht speichern!";
    static constexpr std::string_view SpeicherfehlerTitel = "Fehler";

    // `datei` is the table's file; `meldungen` shows the boxes and must outlive the table. The
    // table starts as the default table.
    THighscore(std::filesystem::path datei, MessageSink& meldungen);

    // Today's date as the entries store it; "dd.MM.yyyy" by default.
    void DatumsquelleSetzen(std::function<std::string()> heute) { FHeute = std::move(heute); }

    // Reads the file. A missing file gives the default table; a file that fails the check, is
    // shorter than 11 entries or cannot be read gives it too, with the message "Schummler!".
    void HighscoreLaden();
    // The same for the content of a file that could be opened.
    void HighscoreLaden(std::istream& inhalt);
    // True when every place carries the digest of its own fields.
    bool HighscorePruefen() const;
    // Saves the table. Another game may have saved its own results to the file since this one
    // read it: under the lock of the file's folder, the file is read again and, when it passes
    // the check, the results entered here since the last save are sorted into its table, which
    // then becomes this table. A missing file, or one that fails the check, adds nothing. The
    // digests are stored and the file is replaced atomically; a failure leaves the old file as
    // it was, keeps the new results for the next save, shows "Konnte Highscore nicht
    // speichern!" and returns false. `bisher` names the file to merge with when it is not the
    // file written.
    bool HighscoreSpeichern(const std::filesystem::path& bisher = {});
    // Puts a result into the table by its points; equal points rank below the older entry.
    void HighscoreEintragen(std::string_view name, std::int32_t punkte, std::int32_t level);
    // Results entered since the table was read or last saved.
    int UngesicherteErgebnisse() const { return static_cast<int>(FNeu.size()); }

    // Only a result with more points than place 10 enters the table.
    bool KommtInDieListe(std::int32_t punkte) const { return punkte > Eintrag(Plaetze).Punkte; }

    // Entry 1..12.
    const tHighscoreEintrag& Eintrag(int nummer) const;
    tHighscoreEintrag& Eintrag(int nummer);

    // The 996 bytes of the block as they go into the file.
    std::array<char, BlockGroesse> Block() const;
    const std::filesystem::path& Datei() const { return FDatei; }
    // The file that the next load reads or the next save writes.
    void DateiSetzen(std::filesystem::path datei) { FDatei = std::move(datei); }

private:
    void Standardtabelle();
    std::string Heute() const;
    // Reads entries 1..11 of a file's content; true when the places pass the check.
    bool TabelleLesen(std::istream& inhalt);
    // Sorts `eintrag` into places 1..10 by exchanges of neighbours through entries 11 and 12.
    void Einordnen(const tHighscoreEintrag& eintrag);
    void Zusammenfuehren(const std::filesystem::path& bisher);

    std::filesystem::path FDatei;
    MessageSink& FMeldungen;
    std::function<std::string()> FHeute;
    std::array<tHighscoreEintrag, AnzahlEintraege> Highscore{};
    std::vector<tHighscoreEintrag> FNeu;  // entered since the last read or save, oldest first
};

}  // namespace nirq
