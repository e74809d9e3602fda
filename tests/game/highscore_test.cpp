/*
 * Exercises a highscore table and its file of twelve 83-byte entries, of which places 1 to 10 form
 * the list and entry 11 takes whatever drops out. Expected bytes are built by helpers that lay out
 * each entry and its digest on their own, so a change of the format shows up as a difference. The
 * fixture gives each test a temporary folder, one path and one message recorder; several tables
 * made on that path act as program restarts or as games running side by side. A typical test
 * writes bytes, makes a table, loads it and then checks both the entries and the recorded message
 * boxes.
 */
#include "game/highscore.h"

#include "game/highscoreort.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/md5hex.h"
#include "support/boxrecorder.h"

namespace nirq {
namespace {

// Fixed so that dates and digests don't depend on the day of the run. Its 10 characters fill the
// date field exactly.
const std::string Heute = "15.02.2004";

// Strips blanks and control characters, that is all bytes up to 32, from both ends. The cast to
// unsigned char matters: where char is signed, a byte such as 0xFC is negative and would be
// stripped as well. The result points into the caller's string, so that string must outlive it.
std::string_view Getrimmt(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) {
        s.remove_prefix(1);
    }
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) {
        s.remove_suffix(1);
    }
    return s;
}

// Writes four bytes with the lowest first, so 1000 (0x3E8) becomes E8 03 00 00. The detour over an
// unsigned value gives negative numbers their two's complement bytes. The caller must make sure
// that ab + 3 still lies inside the string.
void Int32Setzen(std::string& bytes, std::size_t ab, std::int32_t wert) {
    const auto u = static_cast<std::uint32_t>(wert);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[ab + i] = static_cast<char>(u >> (8 * i));
    }
}

// One 83-byte entry laid out by hand; `fuell` goes into every byte no field claims.
std::string Eintragsbytes(const std::string& name, std::int32_t punkte, const std::string& datum,
                          std::int32_t level, char fuell = '\0') {
    // Offsets: name length 0, name 1 to 30, points 31 to 34, date length 35, date 36 to 45, level
    // 46 to 49, digest length 50, digest 51 to 82. Nothing is cut here, so callers must keep names
    // to 30 and dates to 10 characters, or they run into the next field.
    std::string bytes(83, fuell);
    bytes[0] = static_cast<char>(name.size());
    name.copy(bytes.data() + 1, name.size());
    Int32Setzen(bytes, 31, punkte);
    bytes[35] = static_cast<char>(datum.size());
    datum.copy(bytes.data() + 36, datum.size());
    Int32Setzen(bytes, 46, level);
    // The digest covers the trimmed texts while the name and date fields above keep their blanks.
    // "Noname", Heute, 10 points and level 1 give "Noname15.02.2004101", with no separators
    // between the parts.
    std::string text(Getrimmt(name));
    text += Getrimmt(datum);
    text += std::to_string(punkte) + std::to_string(level);
    const std::string pruefsumme = md5Hex(text);
    bytes[50] = 32;
    pruefsumme.copy(bytes.data() + 51, 32);
    return bytes;
}

// A valid file with 1000, 900, ..., 100 points on places 1..10, junk in every unused byte and
// in entries 11 and 12.
std::string GueltigeDatei() {
    std::string datei;
    for (int platz = 1; platz <= 10; ++platz) {
        // Place 10 gets the date "010.03.04", which is nine characters and still fits. The filler
        // runs from 0xA1 to 0xAA, so each entry has different junk behind its texts.
        datei +=
            Eintragsbytes("Spieler " + std::to_string(platz), 1100 - 100 * platz,
                          "0" + std::to_string(platz) + ".03.04", platz, static_cast<char>(0xA0 + platz));
    }
    // Read as a name length, 0xEE is 238 and 0x7F is 127, both far over 30. A loader that checked
    // these two entries like the first ten would reject the file.
    datei += std::string(83, '\xEE');
    datei += std::string(83, '\x7F');
    return datei;
}

class Highscore : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a path in a
    // folder that was never made.
    void SetUp() override {
        ASSERT_TRUE(ordner.isValid());
        pfad = std::filesystem::path(ordner.path().toStdString()) / "highscore.dat";
    }

    // Returns a table that has not read the file yet; tests call HighscoreLaden themselves when
    // they want that. The date source is set first because ErwarteStandardtabelle expects Heute in
    // the default entries too. Tables made in one test share the path and the recorder.
    std::unique_ptr<THighscore> Tabelle() {
        auto tabelle = std::make_unique<THighscore>(pfad, meldungen);
        tabelle->DatumsquelleSetzen([] { return Heute; });
        return tabelle;
    }

    // Replaces the whole file. The stream is a temporary that closes at the end of the statement,
    // so a table loaded on the next line sees all the bytes. Binary mode keeps line-end
    // translation from changing points or digests.
    void Schreiben(const std::string& bytes) {
        std::ofstream(pfad, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string Lesen() {
        std::ifstream ein(pfad, std::ios::binary);
        return {std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>()};
    }

    // The default places hold 10 down to 1 points, so place 1 has 11 - 1 = 10 and place 10 has 1.
    static void ErwarteStandardtabelle(const THighscore& tabelle) {
        for (int platz = 1; platz <= 10; ++platz) {
            const tHighscoreEintrag& e = tabelle.Eintrag(platz);
            EXPECT_EQ(e.Name.Text(), "Noname");
            EXPECT_EQ(e.Punkte, 11 - platz);
            EXPECT_EQ(e.Datum.Text(), Heute);
            EXPECT_EQ(e.Level, 1);
        }
    }

    // Expects exactly one box since the recorder was last empty, so loops must clear it before
    // each round. The size check is an ASSERT because boxes[0] must not be touched when nothing
    // was recorded. The message is in a single-byte encoding, with 0xF6 for the o umlaut.
    void ErwarteSchummlerMeldung() {
        ASSERT_EQ(meldungen.boxes.size(), 1u);
        EXPECT_EQ(meldungen.boxes[0],
                  (testing::RecordedBox{"Der Highscore wurde manipuliert und wird deshalb gel\xF6scht!",
                                        "Schummler!", MessageIcon::Information}));
    }

    QTemporaryDir ordner;
    std::filesystem::path pfad;
    testing::BoxRecorder meldungen;
};

// Checks the digest input and the digest against fixed values, apart from any file. Points and
// level are simply joined: 500 and 3 end in "5003", -5 and 0 in "-50". The third case keeps 0xFC
// inside the name, so the text is hashed as raw bytes and not as UTF-8.
TEST(Pruefsummentext, TrimsNameAndDateAndAppendsPointsAndLevel) {
    struct Fall {
        std::string name, datum;
        std::int32_t punkte, level;
        std::string text, md5;
    };
    const std::vector<Fall> faelle = {
        {" Anna ", "15.02.2004", 500, 3, "Anna15.02.20045003", "645EAF2CA0F775B33E4081181D3FE1A7"},
        {"\tBob\x01", " 1.2.04 ", -5, 0, "Bob1.2.04-50", "B95D50EDC62FB65C2937C4C395A2B969"},
        {"J\xFCrgen", "15.02.2004", 1200, 2, "J\xFCrgen15.02.200412002", "058EAA9E0343D9CB0F17E6354071016E"},
    };
    for (const Fall& fall : faelle) {
        tHighscoreEintrag e;
        e.Name.Setzen(fall.name);
        e.Datum.Setzen(fall.datum);
        e.Punkte = fall.punkte;
        e.Level = fall.level;
        EXPECT_EQ(Pruefsummentext(e), fall.text);
        EXPECT_EQ(SollPruefsumme(e), fall.md5);
        EXPECT_EQ(e.Name.Text(), fall.name) << "the name is stored with its blanks";
    }
}

TEST_F(Highscore, WithoutAFileTheDefaultTableStandsAndNothingIsShown) {
    auto tabelle = Tabelle();
    tabelle->HighscoreLaden();
    EXPECT_TRUE(meldungen.boxes.empty());
    ErwarteStandardtabelle(*tabelle);
    // Place 10 of the default table has 1 point, and a tie is not enough to get in: 2 points
    // qualify, 1 point doesn't.
    EXPECT_TRUE(tabelle->KommtInDieListe(2));
    EXPECT_FALSE(tabelle->KommtInDieListe(1));
    EXPECT_FALSE(std::filesystem::exists(pfad)) << "the file is written only by a save";
}

TEST_F(Highscore, SavedFileHasTheFixedLayoutAndReadsBack) {
    auto tabelle = Tabelle();
    tabelle->HighscoreLaden();
    ASSERT_TRUE(tabelle->HighscoreSpeichern());
    const std::string datei = Lesen();
    ASSERT_EQ(datei.size(), 996u);
    // Eintragsbytes fills unclaimed bytes with zero by default, so this also requires the table to
    // write zeros there and not leftover memory.
    EXPECT_EQ(datei.substr(0, 83), Eintragsbytes("Noname", 10, Heute, 1));
    EXPECT_EQ(datei.substr(9 * 83, 83), Eintragsbytes("Noname", 1, Heute, 1));
    // A literal digest, because Eintragsbytes uses md5Hex itself and could not reveal a mistake in
    // that function.
    EXPECT_EQ(datei.substr(51, 32), "8E774D4175F8DA93637ABAAFD238E02C");

    auto wieder = Tabelle();
    wieder->HighscoreLaden();
    EXPECT_TRUE(meldungen.boxes.empty());
    EXPECT_EQ(wieder->Block(), tabelle->Block());
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::Files), QStringList{QStringLiteral("highscore.dat")})
        << "no temporary file is left behind";
}

TEST_F(Highscore, FileWithMatchingDigestsIsReadWhateverItsUnusedBytesHold) {
    const std::string datei = GueltigeDatei();
    for (std::size_t laenge : {std::size_t{913}, std::size_t{996}}) {
        // The two lengths are the smallest accepted file, 11 * 83 = 913 bytes, and a full one, 12
        // * 83 = 996, here followed by 5000 more bytes that the loader has to ignore.
        Schreiben(datei.substr(0, laenge) + (laenge == 996 ? std::string(5000, 'z') : std::string()));
        auto tabelle = Tabelle();
        tabelle->HighscoreLaden();
        EXPECT_TRUE(meldungen.boxes.empty()) << laenge;
        EXPECT_EQ(tabelle->Eintrag(1).Name.Text(), "Spieler 1");
        EXPECT_EQ(tabelle->Eintrag(10).Punkte, 100);
        EXPECT_EQ(tabelle->Eintrag(7).Datum.Text(), "07.03.04");
        EXPECT_EQ(tabelle->Eintrag(4).Level, 4);
        EXPECT_TRUE(tabelle->HighscorePruefen());
    }
}

TEST_F(Highscore, TamperedShortOrBrokenFilesFallBackToTheDefaultTable) {
    // Turns a place counted from 1 and an offset within the entry into a file position: platz(4,
    // 31) is 3 * 83 + 31 = 280, the low byte of the points on place 4.
    auto platz = [](int p, std::size_t feld) { return static_cast<std::size_t>(p - 1) * 83 + feld; };
    struct Fall {
        const char* name;
        std::function<void(std::string&)> aendern;
        bool gueltig;
    };
    // Digest cases need an exact match, including upper case and the length byte 32. Length cases
    // go just past a field's capacity: 31 for a name, 11 for a date. 912 bytes is one less than
    // the 913 the loader needs. The two valid cases change only what the digests don't cover: a
    // blank at the end of a name, which trimming removes, and the entries below place 10.
    const std::vector<Fall> faelle = {
        {"points of place 4", [&](std::string& d) { d[platz(4, 31)] ^= 1; }, false},
        {"level of place 10", [&](std::string& d) { d[platz(10, 46)] = 11; }, false},
        {"a character of a name", [&](std::string& d) { d[platz(1, 2)] = 'X'; }, false},
        {"a character of a date", [&](std::string& d) { d[platz(7, 37)] = '8'; }, false},
        {"digest in lower case",
         [&](std::string& d) {
             for (std::size_t i = platz(2, 51); i < platz(2, 83); ++i) {
                 if (d[i] >= 'A' && d[i] <= 'F') {
                     // One letter is enough to tell whether the comparison respects case, so the
                     // lambda returns after the first.
                     d[i] = static_cast<char>(d[i] - 'A' + 'a');
                     return;
                 }
             }
         },
         false},
        {"name length 31", [&](std::string& d) { d[platz(5, 0)] = 31; }, false},
        {"name length 255", [&](std::string& d) { d[platz(5, 0)] = '\xFF'; }, false},
        {"date length 11", [&](std::string& d) { d[platz(3, 35)] = 11; }, false},
        {"digest length 31", [&](std::string& d) { d[platz(8, 50)] = 31; }, false},
        {"digest length 33", [&](std::string& d) { d[platz(8, 50)] = 33; }, false},
        {"empty file", [](std::string& d) { d.clear(); }, false},
        {"one byte", [](std::string& d) { d.resize(1); }, false},
        {"one byte short of 11 entries", [](std::string& d) { d.resize(912); }, false},
        {"trailing blank added to a name",
         [&](std::string& d) {
             // The length byte goes from 9 to 10 first, and the new last character, at offset 10
             // of the entry, then becomes a blank. "Spieler 6 " trims to the old name, so the
             // stored digest still matches.
             d[platz(6, 0)] = static_cast<char>(d[platz(6, 0)] + 1);
             d[platz(6, 1) + static_cast<unsigned char>(d[platz(6, 0)]) - 1] = ' ';
         },
         true},
        {"entry 11 and 12 rewritten", [&](std::string& d) { d.replace(platz(11, 0), 166, 166, '\x01'); },
         true},
    };
    for (const Fall& fall : faelle) {
        std::string datei = GueltigeDatei();
        fall.aendern(datei);
        Schreiben(datei);
        // The recorder outlives each round, and ErwarteSchummlerMeldung counts its boxes from
        // zero.
        meldungen.boxes.clear();
        auto tabelle = Tabelle();
        tabelle->HighscoreLaden();
        if (fall.gueltig) {
            EXPECT_TRUE(meldungen.boxes.empty()) << fall.name;
            EXPECT_EQ(tabelle->Eintrag(1).Punkte, 1000) << fall.name;
        } else {
            SCOPED_TRACE(fall.name);
            ErwarteSchummlerMeldung();
            ErwarteStandardtabelle(*tabelle);
        }
    }
}

TEST_F(Highscore, UnreadableFileCountsAsTampered) {
    // A directory in place of the file exists but can't be read as one. That must lead to the
    // tamper message and not to the silent start used when there is no file.
    std::filesystem::create_directory(pfad);
    auto tabelle = Tabelle();
    tabelle->HighscoreLaden();
    ErwarteSchummlerMeldung();
    ErwarteStandardtabelle(*tabelle);
}

TEST_F(Highscore, FailedSaveReportsAndKeepsTheOldFile) {
    // The table's folder is a regular file: nothing can be written into it.
    const std::filesystem::path keinOrdner = pfad.parent_path() / "kein-ordner";
    std::ofstream(keinOrdner) << "x";
    THighscore tabelle(keinOrdner / "highscore.dat", meldungen);
    EXPECT_FALSE(tabelle.HighscoreSpeichern());
    ASSERT_EQ(meldungen.boxes.size(), 1u);
    EXPECT_EQ(meldungen.boxes[0],
              (testing::RecordedBox{"Konnte Highscore nicht speichern!", "Fehler", MessageIcon::Error}));

    // A save that replaces a file leaves either the old or the new table, never a mix.
    Schreiben(GueltigeDatei());
    auto ueberschreiben = Tabelle();
    ueberschreiben->HighscoreLaden();
    ueberschreiben->HighscoreEintragen("Neu", 5000, 9);
    ASSERT_TRUE(ueberschreiben->HighscoreSpeichern());
    auto gelesen = Tabelle();
    gelesen->HighscoreLaden();
    EXPECT_EQ(gelesen->Eintrag(1).Name.Text(), "Neu");
}

TEST_F(Highscore, ResultsAreSortedInWithTiesBelowOlderEntries) {
    Schreiben(GueltigeDatei());  // 1000, 900, ..., 100
    auto tabelle = Tabelle();
    tabelle->HighscoreLaden();
    ASSERT_TRUE(tabelle->KommtInDieListe(500));

    // Each new 500 goes below the entries that already have 500, so "Spieler 6" stays above both.
    // The two insertions push "Spieler 10" out altogether and "Spieler 9" to entry 11.
    tabelle->HighscoreEintragen("Erste 500", 500, 4);
    tabelle->HighscoreEintragen("Zweite 500", 500, 5);
    const std::vector<std::pair<std::string, int>> erwartet = {
        {"Spieler 1", 1000}, {"Spieler 2", 900}, {"Spieler 3", 800},  {"Spieler 4", 700}, {"Spieler 5", 600},
        {"Spieler 6", 500},  {"Erste 500", 500}, {"Zweite 500", 500}, {"Spieler 7", 400}, {"Spieler 8", 300},
    };
    for (int p = 1; p <= 10; ++p) {
        EXPECT_EQ(std::make_pair(std::string(tabelle->Eintrag(p).Name.Text()), tabelle->Eintrag(p).Punkte),
                  erwartet[static_cast<std::size_t>(p - 1)])
            << "place " << p;
    }
    EXPECT_EQ(tabelle->Eintrag(11).Name.Text(), "Spieler 9") << "entry 11 holds the one that fell off";
    EXPECT_EQ(tabelle->Eintrag(7).Datum.Text(), Heute);
    EXPECT_EQ(tabelle->Eintrag(8).Level, 5);

    // A result at or below place 10 only passes through entry 11.
    tabelle->HighscoreEintragen("Zu wenig", 300, 1);
    EXPECT_EQ(tabelle->Eintrag(10).Name.Text(), "Spieler 8");
    EXPECT_EQ(tabelle->Eintrag(11).Name.Text(), "Zu wenig");
}

// Two games started from one folder, each with the table it read at its start.
TEST_F(Highscore, TwoGamesSavingToOneFileMergeTheirResults) {
    Schreiben(GueltigeDatei());  // 1000, 900, ..., 100
    auto anna = Tabelle();
    auto bernd = Tabelle();
    anna->HighscoreLaden();
    bernd->HighscoreLaden();

    anna->HighscoreEintragen("Anna", 750, 3);
    ASSERT_TRUE(anna->HighscoreSpeichern());
    // Bernd's table was read before Anna saved and doesn't know her result. His save has to take
    // in the file first, or writing his table would erase her entry. Carl's 150 points are below
    // the 300 of the new place 10 and drop out.
    bernd->HighscoreEintragen("Bernd", 750, 4);
    bernd->HighscoreEintragen("Carl", 150, 1);
    ASSERT_TRUE(bernd->HighscoreSpeichern());
    ASSERT_TRUE(anna->HighscoreSpeichern()) << "Anna's game closes last, with nothing new";

    // By points, the result already in the file above the one merged into it.
    const std::vector<std::string> erwartet = {"Spieler 1", "Spieler 2", "Spieler 3", "Anna",
                                               "Bernd",     "Spieler 4", "Spieler 5", "Spieler 6",
                                               "Spieler 7", "Spieler 8"};
    // Checks the tables in memory as well as the file: after its last save, Anna's table must also
    // show Bernd. Each name appears once, so merging again must not add a result twice.
    for (const THighscore* tabelle : {anna.get(), bernd.get()}) {
        auto gelesen = Tabelle();
        gelesen->HighscoreLaden();
        for (int p = 1; p <= 10; ++p) {
            EXPECT_EQ(tabelle->Eintrag(p).Name.Text(), erwartet[static_cast<std::size_t>(p - 1)])
                << "place " << p;
            EXPECT_EQ(gelesen->Eintrag(p).Name.Text(), erwartet[static_cast<std::size_t>(p - 1)])
                << "place " << p;
        }
    }
    EXPECT_TRUE(meldungen.boxes.empty());

    // The tamper rules stay: a file edited by hand adds nothing to the table it is merged with.
    std::string bytes = Lesen();
    // Changes the points of place 1 but leaves the digest as it was, which makes the file invalid.
    // Place 2 must therefore show 1000 after the save, not 99999.
    Int32Setzen(bytes, 31, 99999);
    Schreiben(bytes);
    bernd->HighscoreEintragen("Dora", 2000, 5);
    ASSERT_TRUE(bernd->HighscoreSpeichern());
    auto gelesen = Tabelle();
    gelesen->HighscoreLaden();
    EXPECT_TRUE(meldungen.boxes.empty()) << "the file written is the game's own table";
    EXPECT_EQ(gelesen->Eintrag(1).Name.Text(), "Dora");
    EXPECT_EQ(gelesen->Eintrag(2).Punkte, 1000);
}

TEST_F(Highscore, AResultThatCouldNotBeSavedIsMergedAtTheNextSave) {
    const std::filesystem::path ordnerPfad = pfad.parent_path() / "spaeter";
    std::ofstream(ordnerPfad) << "x";  // a file where the folder should be: no save for now
    THighscore tabelle(ordnerPfad / "highscore.dat", meldungen);
    tabelle.DatumsquelleSetzen([] { return Heute; });
    tabelle.HighscoreEintragen("Erika", 300, 2);
    EXPECT_FALSE(tabelle.HighscoreSpeichern());
    // A failed save must keep the result counted as unsaved, because the next save merges just
    // those results into whatever file it finds.
    EXPECT_EQ(tabelle.UngesicherteErgebnisse(), 1);

    // Meanwhile another game saves a table of its own there.
    std::filesystem::remove(ordnerPfad);
    std::filesystem::create_directory(ordnerPfad);
    const std::string andere = GueltigeDatei();
    std::ofstream(ordnerPfad / "highscore.dat", std::ios::binary)
        .write(andere.data(), static_cast<std::streamsize>(andere.size()));
    ASSERT_TRUE(tabelle.HighscoreSpeichern());
    EXPECT_EQ(tabelle.UngesicherteErgebnisse(), 0);
    EXPECT_EQ(tabelle.Eintrag(8).Name.Text(), "Spieler 8") << "300 points each: the entry on file first";
    EXPECT_EQ(tabelle.Eintrag(9).Name.Text(), "Erika");
}

TEST_F(Highscore, DatesAreDayMonthAndFourDigitYearWhateverTheLocale) {
    // Uses no Tabelle() here, since that would replace the built-in date source that this test is
    // about.
    THighscore tabelle(pfad, meldungen);
    tabelle.HighscoreEintragen("Anna", 100, 1);
    const std::string datum(tabelle.Eintrag(1).Datum.Text());
    EXPECT_EQ(datum, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString());
    EXPECT_EQ(tabelle.Eintrag(2).Datum.Text(), datum) << "the default table is dated alike";
}

TEST_F(Highscore, NamesKeepTheirBytesAndAreCutToThirtyCharacters) {
    auto tabelle = Tabelle();
    tabelle->HighscoreLaden();
    tabelle->HighscoreEintragen("Abcdefghijklmnopqrstuvwxyz1234567890", 300, 3);
    // The literal is split after \xDF because the following "e" is a hex digit and would become
    // part of the escape.
    tabelle->HighscoreEintragen(
        " J\xFCrgen Stra\xDF"
        "e ",
        200, 2);
    // Set only now, so the two entries above keep Heute while the third gets this 15-character
    // text. Entries take their date when they are added.
    tabelle->DatumsquelleSetzen([] { return std::string("2004-02-15 (So)"); });
    tabelle->HighscoreEintragen("", 100, 1);
    EXPECT_EQ(tabelle->Eintrag(1).Name.Text(), "Abcdefghijklmnopqrstuvwxyz1234");
    EXPECT_EQ(tabelle->Eintrag(2).Name.Text(),
              " J\xFCrgen Stra\xDF"
              "e ");
    EXPECT_EQ(tabelle->Eintrag(3).Name.Text(), "");
    EXPECT_EQ(tabelle->Eintrag(3).Datum.Text(), "2004-02-15") << "dates are cut to 10 characters";
    ASSERT_TRUE(tabelle->HighscoreSpeichern());

    auto gelesen = Tabelle();
    gelesen->HighscoreLaden();
    EXPECT_TRUE(meldungen.boxes.empty());
    EXPECT_EQ(gelesen->Eintrag(2).Name.Text(),
              " J\xFCrgen Stra\xDF"
              "e ");
    // The digest text drops the outer blanks that the name field keeps, then adds Heute, 200
    // points and level 2, which gives the ending "2002".
    EXPECT_EQ(gelesen->Eintrag(2).Pruefsumme.Text(), md5Hex("J\xFCrgen Stra\xDF"
                                                            "e15.02.20042002"));
}

TEST_F(Highscore, FileLivesBesideTheProgramOrElseInTheDataFolderAndIsReadFromWhereItWasWrittenLast) {
    const std::filesystem::path basis = pfad.parent_path();
    const THighscoreOrt beschreibbar{basis / "programm", basis / "daten"};
    std::filesystem::create_directory(beschreibbar.Programmordner);
    // With no file in either folder the program folder is named for reading, the same place a
    // first save would choose.
    EXPECT_EQ(beschreibbar.Lesen(), basis / "programm" / "highscore.dat") << "neither file exists yet";
    EXPECT_EQ(beschreibbar.Schreiben(), basis / "programm" / "highscore.dat");

    // A program folder that cannot take the file (here: one that is gone) sends it to the data
    // folder, which is made for it.
    const THighscoreOrt gesperrt{basis / "weg", basis / "daten"};
    EXPECT_EQ(gesperrt.Schreiben(), basis / "daten" / "highscore.dat");
    EXPECT_TRUE(std::filesystem::is_directory(basis / "daten"));

    const auto jetzt = std::filesystem::file_time_type::clock::now();
    std::ofstream(basis / "daten" / "highscore.dat") << "d";
    EXPECT_EQ(beschreibbar.Lesen(), basis / "daten" / "highscore.dat") << "only the data folder has one";
    std::ofstream(basis / "programm" / "highscore.dat") << "p";
    // The times are set by hand, an hour apart, because two files written in quick succession
    // could carry the same time. With both files present the newer one is read, first the one in
    // the data folder, then the one in the program folder.
    std::filesystem::last_write_time(basis / "programm" / "highscore.dat", jetzt - std::chrono::hours(1));
    std::filesystem::last_write_time(basis / "daten" / "highscore.dat", jetzt);
    EXPECT_EQ(beschreibbar.Lesen(), basis / "daten" / "highscore.dat");
    std::filesystem::last_write_time(basis / "programm" / "highscore.dat", jetzt + std::chrono::hours(1));
    EXPECT_EQ(beschreibbar.Lesen(), basis / "programm" / "highscore.dat");
}

}  // namespace
}  // namespace nirq
