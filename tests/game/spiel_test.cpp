/*
 * Checks the rules of the game on a bare TSpiel, with no window and no timer. A test lays out a
 * board as text, makes a move such as a click, a column push or a falling stone, and compares the
 * returned record, the counters and the board turned back into text. Chance enters through the
 * source handed to TSpiel: Zufallsfolge replays scripted draws and records the bound of each
 * request in Grenzen, a seeded TZufall serves where many draws matter. A script must list its
 * draws in the order in which the game asks for them.
 */
#include "game/spiel.h"

#include "game/autospieler.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "brett.h"

namespace nirq {
namespace {

using test::AlsText;
using test::Brett;
using test::Zufallsfolge;

// Scripts the draws of SpalteFuellen for a plain column that receives the given codes, top row
// first.
void PlaineSpalte(Zufallsfolge& zufall, const std::string& codes) {
    // The first draw, out of 3, chooses the kind of column: 1 makes it plain, 0 would make it
    // gold-rich and change how the draws after it are read.
    zufall.Anhaengen(1);
    for (char c : codes) {
        // The fill adds 1 to each draw out of 4, so the script holds the code less one: "1234"
        // becomes the draws 0, 1, 2, 3.
        zufall.Anhaengen(c - '1');
    }
}

// A board given column by column: each string is one column, top to bottom, bottom-aligned.
TSpielfeld AusSpalten(const std::vector<std::string>& spalten) {
    TSpielfeld feld;
    for (std::size_t s = 0; s < spalten.size(); ++s) {
        const std::string& spalte = spalten[s];
        // Row 10 is the bottom, so a string of three stones starts at row 10 - 3 + 1 = 8 and fills
        // rows 8 to 10. A string longer than the board would start above row 1, so callers keep to
        // ten characters.
        const int erste = TSpielfeld::AnzahlZeilen - static_cast<int>(spalte.size()) + 1;
        for (std::size_t z = 0; z < spalte.size(); ++z) {
            feld.Feld(static_cast<int>(s) + 1, erste + static_cast<int>(z)).Stein =
                spalte[z] == '.' ? 0 : spalte[z] - '0';
        }
    }
    return feld;
}

// The value is the square of the group size times a factor that rises by 10 after 10, 20 and 30
// stones: 10 stones give 100 * 10 = 1000, 11 give 121 * 20 = 2420, and 31 give 961 * 40 = 38440.
// The table holds both sides of each step, where an off-by-one would show.
TEST(Gruppenwert, FollowsTheScoringTable) {
    const std::vector<std::pair<int, int>> tabelle = {
        {2, 40}, {10, 1000}, {11, 2420}, {20, 8000}, {21, 13230}, {30, 27000}, {31, 38440}, {160, 1024000},
    };
    for (auto [steine, punkte] : tabelle) {
        EXPECT_EQ(TSpiel::Gruppenwert(steine), punkte) << steine << " stones";
    }
}

// Klick judges the hit and changes the score but leaves the stones alone; GruppeAbraeumen takes
// them away afterwards, using the cell that Klick returned. The pixel cases sit on the edges of
// the cells, which are 30 wide and 29 high: x = 29 is still column 0, x = 510 is already column
// 17, y = 318 is the last line of row 10 and y = 319 belongs to row 11.
TEST(Klick, ScoresAndClearsAccordingToWhatWasHit) {
    // Column 1: red pair over gold; column 2: gold (pairs with column 1); 3 blue, 4 grey.
    const std::vector<std::string> brett = {"2...", "2...", "1134"};
    struct Fall {
        const char* name;
        int x, y, punkteVorher;
        KlickArt art;
        int anzahl, punkteNachher;
        std::vector<std::string> brettNachher;
    };
    // A group that is not gold costs one point, but the score stops at 0. At the other end a gold
    // pair adds 40 to a score only 10 below the largest 32-bit value, so the sum has to be capped
    // before it overflows.
    const std::vector<Fall> faelle = {
        {"left of the board", 29, 300, 7, KlickArt::Daneben, 0, 7, brett},
        {"right of the board", 510, 300, 7, KlickArt::Daneben, 0, 7, brett},
        {"above the board", 45, 28, 7, KlickArt::Daneben, 0, 7, brett},
        {"below the board", 45, 319, 7, KlickArt::Daneben, 0, 7, brett},
        {"negative position", -1, 300, 7, KlickArt::Daneben, 0, 7, brett},
        {"empty cell", 150, 300, 7, KlickArt::Daneben, 0, 7, brett},
        {"single blue stone", 90, 300, 7, KlickArt::Einzelstein, 1, 7, brett},
        {"red pair at 0 points", 30, 232, 0, KlickArt::Gruppe, 2, 0, {"1134"}},
        {"red pair costs a point", 59, 289, 5, KlickArt::Gruppe, 2, 4, {"1134"}},
        {"gold pair, corner pixel of the cell", 59, 318, 0, KlickArt::Gruppe, 2, 40, {"2...", "2.34"}},
        {"score stops at its maximum",
         30,
         290,
         std::numeric_limits<std::int32_t>::max() - 10,
         KlickArt::Gruppe,
         2,
         std::numeric_limits<std::int32_t>::max(),
         {"2...", "2.34"}},
    };
    for (const Fall& fall : faelle) {
        Zufallsfolge zufall;
        TSpiel spiel(zufall);
        spiel.Spielfeld = Brett(brett);
        spiel.Punkte = fall.punkteVorher;
        const tKlick klick = spiel.Klick(ZelleBei(fall.x, fall.y));
        EXPECT_EQ(klick.Art, fall.art) << fall.name;
        EXPECT_EQ(klick.Anzahl, fall.anzahl) << fall.name;
        EXPECT_EQ(spiel.Punkte, fall.punkteNachher) << fall.name << ": the score changes before the removal";
        // In the other cases the board is compared untouched, which shows that a miss or a single
        // stone removes nothing.
        if (klick.Art == KlickArt::Gruppe) {
            spiel.GruppeAbraeumen(klick.Spalte, klick.Zeile);
        }
        EXPECT_EQ(AlsText(spiel.Spielfeld), AlsText(Brett(fall.brettNachher))) << fall.name;
    }
}

TEST(Klick, FullBoardOfGoldScoresTheHighestValue) {
    Zufallsfolge zufall;
    TSpiel spiel(zufall);
    for (int s = 1; s <= 16; ++s) {
        for (int z = 1; z <= 10; ++z) {
            spiel.Spielfeld.Feld(s, z).Stein = Gold;
        }
    }
    // Every cell is gold and connected, so any cell would find the same group: 160 * 160 * 40 =
    // 1024000.
    const tKlick klick = spiel.Klick({10, 7});
    EXPECT_EQ(klick.Anzahl, 160);
    EXPECT_EQ(klick.Wert, 1024000);
    EXPECT_EQ(spiel.Punkte, 1024000);
}

TEST(WertvollsteGruppe, PrefersTheRichestGoldGroupThenTheLargestOther) {
    struct Fall {
        const char* name;
        std::vector<std::string> brett;
        std::optional<tZelle> erwartet;
    };
    // The expected cell is the leftmost one in the top row of the group. In the first case equal
    // stones touch only at their corners, which does not join them. In the second, seven red
    // stones lose to two gold ones, since gold is preferred before size is compared.
    const std::vector<Fall> faelle = {
        {"no group at all", {"1212", "2121"}, std::nullopt},
        {"gold pair beats a large red group", {"2222.", "22211"}, tZelle{4, 10}},
        {"larger gold group wins", {"11.3311", "22.3311"}, tZelle{6, 9}},
        {"without gold the largest group", {"33.2", "33.2"}, tZelle{1, 9}},
    };
    for (const Fall& fall : faelle) {
        EXPECT_EQ(WertvollsteGruppe(Brett(fall.brett)), fall.erwartet) << fall.name;
    }
}

// A shrinking stone keeps its colour in its code: 4 is added for the first picture and 8 for the
// second, so red 2 becomes 6 and then 10, written as a.
TEST(GruppeAbraeumen, ShrinksInTwoFramesThenRemovesAndDrops) {
    Zufallsfolge zufall;
    TSpiel spiel(zufall);
    spiel.Spielfeld = Brett({"3.", "4.", "22", "2."});
    std::vector<std::string> bilder;
    // The callback runs after both shrinking steps and once more when the cells are empty but the
    // stones above still hang. The drop comes after the last call, so a caller has to show the
    // final board itself.
    spiel.GruppeAbraeumen(2, 9, [&] { bilder.push_back(AlsText(spiel.Spielfeld)); });
    ASSERT_EQ(bilder.size(), 3u);
    EXPECT_EQ(bilder[0], AlsText(Brett({"3.", "4.", "66", "6."})));
    EXPECT_EQ(bilder[1], AlsText(Brett({"3.", "4.", "aa", "a."})));
    EXPECT_EQ(bilder[2], AlsText(Brett({"3.", "4.", "..", ".."})));
    EXPECT_EQ(AlsText(spiel.Spielfeld), AlsText(Brett({"3.", "4."})));
}

TEST(SpalteFuellen, DrawsPlainAndGoldRichColumns) {
    {
        Zufallsfolge zufall;
        PlaineSpalte(zufall, "1234123412");
        TSpiel spiel(zufall);
        spiel.SpalteFuellen(5);
        EXPECT_EQ(AlsText(spiel.Spielfeld), AlsText(AusSpalten({"", "", "", "", "1234123412"})));
        // One draw out of 3 for the kind of column, then one out of 4 for each of the ten rows. An
        // extra or missing request would shift the draws that follow it in a real game.
        EXPECT_EQ(zufall.Grenzen, (std::vector<int>{3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
    }
    {
        // Gold-rich: per row Random(3) = 0 gives gold at once, else Random(4) + 1.
        Zufallsfolge zufall{0, 0, 1, 1, 2, 3, 0, 0, 1, 1, 0, 0, 0, 0};
        TSpiel spiel(zufall);
        spiel.SpalteFuellen(1);
        // After the leading 0 the script reads 0 for gold, 1 and 1 for red, 2 and 3 for grey, 0
        // and 0 for two gold, 1 and 1 for red, and four zeros for gold.
        EXPECT_EQ(AlsText(spiel.Spielfeld), AlsText(AusSpalten({"1241121111"})));
        EXPECT_TRUE(zufall.Aufgebraucht());
    }
}

TEST(SpalteEinschieben, FirstEmptyColumnAbsorbsThePush) {
    // Column k (1..16) holds a pattern of its own; '.' marks the empty columns.
    auto brett = [](const std::string& leer) {
        // Heights run through 1 to 9 and codes through 1 to 4, so no two of the 16 filled columns
        // look alike and a column that moves too far or not at all is noticed.
        std::vector<std::string> spalten;
        for (int k = 1; k <= 16; ++k) {
            spalten.push_back(leer.find(static_cast<char>('a' + k - 1)) != std::string::npos
                                  ? std::string()
                                  : std::string(static_cast<std::size_t>((k - 1) % 9 + 1),
                                                static_cast<char>('1' + (k - 1) % 4)));
        }
        return spalten;
    };
    struct Fall {
        const char* name;
        std::string leereSpalten;  // 'a' = column 1 .. 'p' = column 16
        // The value 17 means that no column on the board was empty: the stones of column 16 went
        // into column 17 and the game is over.
        int erwarteteLeere;
        bool vorbei;
    };
    const std::vector<Fall> faelle = {
        {"column 1 empty", "a", 1, false},          {"column 7 empty", "g", 7, false},
        {"columns 7 and 12 empty", "gl", 7, false}, {"only column 16 empty", "p", 16, false},
        {"no column empty", "", 17, true},
    };
    for (const Fall& fall : faelle) {
        Zufallsfolge zufall;
        PlaineSpalte(zufall, "4444444444");
        TSpiel spiel(zufall);
        std::vector<std::string> spalten = brett(fall.leereSpalten);
        spiel.Spielfeld = AusSpalten(spalten);
        std::vector<std::string> erwartet = spalten;
        erwartet.push_back("");
        // Copying runs from the empty column back to the left, so no column is overwritten before
        // it has been passed on. With column 7 empty, 6 goes to 7, then 5 to 6, down to 1 to 2;
        // columns 8 to 16 stay. Column 1 keeps its old stones until it is refilled, and with
        // column 1 empty the loop does not run.
        for (int k = fall.erwarteteLeere - 1; k >= 1; --k) {
            erwartet[static_cast<std::size_t>(k)] = erwartet[static_cast<std::size_t>(k - 1)];
        }

        int gemeldet = 0;
        const tEinschub einschub = spiel.SpalteEinschieben([&](int leer) {
            gemeldet = leer;
            EXPECT_EQ(AlsText(spiel.Spielfeld), AlsText(AusSpalten(erwartet)))
                << fall.name << ": the columns have moved, column 1 is not yet refilled";
        });
        erwartet[0] = "4444444444";
        EXPECT_EQ(einschub.LeereSpalte, fall.erwarteteLeere) << fall.name;
        EXPECT_EQ(gemeldet, fall.erwarteteLeere) << fall.name;
        EXPECT_EQ(einschub.SpielVorbei, fall.vorbei) << fall.name;
        EXPECT_EQ(spiel.SpielVorbei(), fall.vorbei) << fall.name;
        // A fresh TSpiel already counts 2 columns, so one push makes 3.
        EXPECT_EQ(spiel.Spalten, 3) << fall.name;
        EXPECT_EQ(AlsText(spiel.Spielfeld), AlsText(AusSpalten(erwartet))) << fall.name;
    }
}

TEST(Stufenende, ComesAtTheTickAfterTheQuotaOfPushes) {
    TZufall zufall(1);
    TSpiel spiel(zufall);
    spiel.NeuesSpiel();
    int einschuebe = 0;
    while (!spiel.StufeKomplett()) {
        // An empty board lets column 1 absorb each push, so the game cannot end before the quota
        // is reached. Level 1 counts from 2 to 18, which takes 16 pushes; level 2 counts from 2 to
        // 22, which takes 20.
        spiel.Spielfeld.SpielfeldLeeren();
        spiel.SpalteEinschieben();
        ++einschuebe;
    }
    EXPECT_EQ(einschuebe, 16);
    EXPECT_EQ(spiel.Spalten, 18);

    spiel.NaechsterLevel();
    einschuebe = 0;
    while (!spiel.StufeKomplett()) {
        spiel.Spielfeld.SpielfeldLeeren();
        spiel.SpalteEinschieben();
        ++einschuebe;
    }
    EXPECT_EQ(einschuebe, 20) << "level 2 brings 4 pushes more";
}

TEST(Abkassieren, PaysEachEmptyColumnOneStepAtATime) {
    struct Schritt {
        int spalte;
        bool fertig;
    };
    struct Fall {
        const char* name;
        int level;
        std::string belegt;  // 'x' for a column with a stone, '.' for an empty one, columns 1..16
        std::vector<Schritt> schritte;
    };
    // A step that finds no further empty column reports column 0 and ends the bonus. When column
    // 16 itself is empty, the step that pays it also ends the bonus, so no extra step follows. In
    // level 2 the two empty columns bring 200 each: 50, 250, 450.
    const std::vector<Fall> faelle = {
        {"no empty column", 1, "xxxxxxxxxxxxxxxx", {{0, true}}},
        {"columns 3 and 9 empty", 2, "xx.xxxxx.xxxxxxx", {{3, false}, {9, false}, {0, true}}},
        {"column 16 empty pays and finishes", 1, "xxxxxxxxxxxxxxx.", {{16, true}}},
        {"all empty in level 3",
         3,
         "................",
         {{1, false},
          {2, false},
          {3, false},
          {4, false},
          {5, false},
          {6, false},
          {7, false},
          {8, false},
          {9, false},
          {10, false},
          {11, false},
          {12, false},
          {13, false},
          {14, false},
          {15, false},
          {16, true}}},
    };
    for (const Fall& fall : faelle) {
        Zufallsfolge zufall;
        TSpiel spiel(zufall);
        std::string zeile = fall.belegt;
        for (char& c : zeile) {
            c = c == 'x' ? '2' : '.';
        }
        // The board is a single row of stones, so a dot leaves its whole column empty.
        spiel.Spielfeld = Brett({zeile});
        spiel.Level = fall.level;
        spiel.Punkte = 50;
        spiel.AbkassierenBeginnen();
        int erwartetePunkte = 50;
        for (const Schritt& erwartet : fall.schritte) {
            const tAbkassierSchritt schritt = spiel.Abkassieren();
            EXPECT_EQ(schritt.BezahlteSpalte, erwartet.spalte) << fall.name;
            EXPECT_EQ(schritt.Fertig, erwartet.fertig) << fall.name;
            if (erwartet.spalte != 0) {
                EXPECT_EQ(schritt.Betrag, fall.level * 100) << fall.name;
                erwartetePunkte += fall.level * 100;
            }
            EXPECT_EQ(spiel.Punkte, erwartetePunkte) << fall.name;
        }
    }
}

// A drop takes three draws: 0 out of 3 lets a stone fall, the next picks among the columns with
// room counted from the left, and the last plus 1 is the code. Here index 1 of columns 4 and 9 is
// column 9, and 2 + 1 is blue.
TEST(Steinschlag, DropsIntoTheChosenColumnWithRoom) {
    // Columns 1..16 full except column 4 (three stones) and column 9 (empty).
    std::vector<std::string> spalten(16, "1234123412");
    spalten[3] = "123";
    spalten[8] = "";
    Zufallsfolge zufall{0, 1, 2};  // drop; the 2nd of 2 columns with room; blue
    TSpiel spiel(zufall);
    spiel.Spielfeld = AusSpalten(spalten);
    bool gerufen = false;
    // The callback gets the target cell while that cell is still empty, so a caller can draw the
    // fall over the unchanged board.
    const tSteinschlag schlag = spiel.Steinschlag([&](const tSteinschlag& s) {
        gerufen = true;
        EXPECT_EQ(spiel.Spielfeld.Stein(s.Spalte, s.Zeile), 0) << "the code is stored after the animation";
    });
    EXPECT_TRUE(gerufen);
    EXPECT_TRUE(schlag.Gezogen);
    EXPECT_EQ(schlag.Spalte, 9);
    EXPECT_EQ(schlag.Zeile, 10);
    EXPECT_EQ(schlag.Stein, Blau);
    EXPECT_EQ(spiel.Spielfeld.Stein(9, 10), Blau);
    EXPECT_EQ(zufall.Grenzen, (std::vector<int>{3, 2, 4}));

    // The first column with room lands on the cell just above its stones.
    Zufallsfolge zweiter{0, 0, 0};
    TSpiel spiel2(zweiter);
    spiel2.Spielfeld = AusSpalten(spalten);
    const tSteinschlag schlag2 = spiel2.Steinschlag();
    EXPECT_EQ(schlag2.Spalte, 4);
    EXPECT_EQ(schlag2.Zeile, 7);
    EXPECT_EQ(spiel2.Spielfeld.Stein(4, 7), Gold);
}

TEST(Steinschlag, NothingDropsWithoutTheDrawOrWithoutRoom) {
    {
        Zufallsfolge zufall{2};
        // A draw of 2 ends the matter after one request: neither a column nor a colour is asked
        // for.
        TSpiel spiel(zufall);
        const tSteinschlag schlag = spiel.Steinschlag();
        EXPECT_FALSE(schlag.Gezogen) << "no redraw either";
        EXPECT_EQ(schlag.Spalte, 0);
        EXPECT_EQ(zufall.Grenzen, std::vector<int>{3});
    }
    {
        // Only columns 1, 15 and 16 have room: they never take a random stone.
        std::vector<std::string> spalten(16, "1234123412");
        spalten[0] = spalten[14] = spalten[15] = "";
        Zufallsfolge zufall{0};
        TSpiel spiel(zufall);
        spiel.Spielfeld = AusSpalten(spalten);
        const tSteinschlag schlag = spiel.Steinschlag();
        EXPECT_TRUE(schlag.Gezogen) << "the board is redrawn all the same";
        EXPECT_EQ(schlag.Spalte, 0);
        EXPECT_EQ(AlsText(spiel.Spielfeld), AlsText(AusSpalten(spalten)));
    }
}

TEST(Steinschlag, LandsOnlyInColumnsTwoToFourteen) {
    TZufall zufall(2024);
    TSpiel spiel(zufall);
    std::set<int> getroffen;
    for (int i = 0; i < 3000; ++i) {
        const tSteinschlag schlag = spiel.Steinschlag();
        if (schlag.Spalte != 0) {
            getroffen.insert(schlag.Spalte);
            // Taking the stone away again keeps the columns from filling up, so all 13 candidates
            // stay available. About a third of the 3000 tries drop a stone, some 77 for each
            // column.
            spiel.Spielfeld.Feld(schlag.Spalte, schlag.Zeile).Stein = KeinStein;
        }
    }
    EXPECT_EQ(getroffen, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST(Spielbeginn, CountersAndBoardOfNewGameNextLevelAndProgramStart) {
    TZufall zufall(7);
    TSpiel spiel(zufall);

    // Program start fills all 16 columns for show, while a new game or the next level fills only
    // columns 1 and 2. The counters are those of a new game in either case.
    spiel.Programmstart();
    EXPECT_EQ(std::tuple(spiel.Punkte, spiel.Spalten, spiel.Spaltenziel, spiel.Level),
              std::tuple(0, 2, 18, 1));
    for (int s = 1; s <= 16; ++s) {
        for (int z = 1; z <= 10; ++z) {
            ASSERT_GE(spiel.Spielfeld.Stein(s, z), Gold);
            ASSERT_LE(spiel.Spielfeld.Stein(s, z), Grau);
        }
    }
    EXPECT_TRUE(spiel.Spielfeld.SpalteLeer(17));

    spiel.Punkte = 1234;
    spiel.Spalten = 18;
    spiel.NaechsterLevel();
    EXPECT_EQ(std::tuple(spiel.Punkte, spiel.Spalten, spiel.Spaltenziel, spiel.Level),
              std::tuple(1234, 2, 22, 2));
    for (int s = 1; s <= 17; ++s) {
        EXPECT_EQ(spiel.Spielfeld.SpalteLeer(s), s > 2) << "column " << s;
    }

    // A stone in column 17 stands for the board of a lost game. Starting anew has to clear that
    // column too, or the new game would begin as already over.
    spiel.Spielfeld.Feld(17, 10).Stein = Rot;
    spiel.NeuesSpiel();
    EXPECT_EQ(std::tuple(spiel.Punkte, spiel.Spalten, spiel.Spaltenziel, spiel.Level),
              std::tuple(0, 2, 18, 1));
    for (int s = 1; s <= 17; ++s) {
        EXPECT_EQ(spiel.Spielfeld.SpalteLeer(s), s > 2) << "column " << s;
    }
}

TEST(Zufall, SameSeedReplaysTheSameBoard) {
    TZufall a(123456);
    TZufall b(123456);
    TSpiel spielA(a);
    TSpiel spielB(b);
    spielA.Programmstart();
    spielB.Programmstart();
    EXPECT_EQ(AlsText(spielA.Spielfeld), AlsText(spielB.Spielfeld));
    a.Seed(99);
    spielA.Programmstart();
    EXPECT_NE(AlsText(spielA.Spielfeld), AlsText(spielB.Spielfeld));
}

TEST(Zufall, DrawsAreUniform) {
    TZufall zufall(5);
    std::array<int, 3> anzahl{};
    const int ziehungen = 30000;
    for (int i = 0; i < ziehungen; ++i) {
        const int wert = zufall.Random(3);
        ASSERT_GE(wert, 0);
        ASSERT_LT(wert, 3);
        ++anzahl[static_cast<std::size_t>(wert)];
    }
    for (int n : anzahl) {
        // Each value is expected 10000 times, give or take 1000. The standard deviation is about
        // 82, so an even generator stays far inside the limit.
        EXPECT_NEAR(n, ziehungen / 3, ziehungen / 30);
    }
}

}  // namespace
}  // namespace nirq
