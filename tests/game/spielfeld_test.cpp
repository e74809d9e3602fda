/*
 * Checks the board's flood fill, gravity and clearing against hand-drawn boards and a recursive
 * reference search. Boards are built from text rows or filled cell by cell, run through one or
 * more board operations, then compared as text, as counts or as visiting order. Column 17 takes
 * stones like the others but stays outside groups and falling, so several tests fill it on
 * purpose.
 */
#include "game/spielfeld.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "brett.h"

namespace nirq {
namespace {

using test::AlsText;
using test::Brett;
using Weg = std::vector<std::pair<int, int>>;

// The group search as a plain recursion, the way the rule reads: left, right, up, down.
void RekursivDurchlaufen(TSpielfeld& feld, int spalte, int zeile, int code, Weg& weg) {
    // The bounds test has to come before the cell access, because the calls below step one cell
    // past each edge.
    if (!TSpielfeld::ImSpielbereich(spalte, zeile)) {
        return;
    }
    tFeld& zelle = feld.Feld(spalte, zeile);
    if (zelle.Markiert != 0 || zelle.Stein != code) {
        return;
    }
    // Marking before descending ends the recursion: two equal neighbours would otherwise call each
    // other forever. The marks stay set afterwards, so a board can be searched only once this way.
    zelle.Markiert = 1;
    weg.emplace_back(spalte, zeile);
    RekursivDurchlaufen(feld, spalte - 1, zeile, code, weg);
    RekursivDurchlaufen(feld, spalte + 1, zeile, code, weg);
    RekursivDurchlaufen(feld, spalte, zeile - 1, code, weg);
    RekursivDurchlaufen(feld, spalte, zeile + 1, code, weg);
}

TEST(Gruppensuche, VisitsCellsInTheOrderOfTheRecursiveSearch) {
    TZufall zufall(4711);
    for (int runde = 0; runde < 200; ++runde) {
        TSpielfeld feld;
        // Two colours make large, winding groups with holes.
        for (int s = 1; s <= TSpielfeld::AnzahlSpalten; ++s) {
            for (int z = 1; z <= TSpielfeld::AnzahlZeilen; ++z) {
                // Column 17 is filled too, so a search that leaked into it would show up as extra
                // cells.
                feld.Feld(s, z).Stein = zufall.Random(2) + 1;
            }
        }
        const int spalte = zufall.Random(16) + 1;
        const int zeile = zufall.Random(10) + 1;
        const int code = feld.Stein(spalte, zeile);

        // The reference runs on a copy taken while no cell is marked, since its leftover marks
        // would block the real search.
        TSpielfeld vergleich = feld;
        Weg erwartet;
        RekursivDurchlaufen(vergleich, spalte, zeile, code, erwartet);

        Weg besucht;
        feld.GruppeDurchlaufen(spalte, zeile, code,
                               [&](tFeld&, int s, int z) { besucht.emplace_back(s, z); });
        ASSERT_EQ(besucht, erwartet) << "board " << AlsText(feld);
        // Counting on the board just walked also requires that the walk leaves no marks that hide
        // cells.
        EXPECT_EQ(feld.GruppeZaehlen(spalte, zeile), static_cast<int>(erwartet.size()));
    }
}

TEST(Gruppensuche, CountsGroupsOfEveryShape) {
    struct Fall {
        const char* name;
        std::vector<std::string> brett;
        int spalte, zeile, groesse;
    };
    // Drawings rest on the bottom row, so the last string is row 10 and a three-line drawing
    // starts at row 8. The snake counts 16 + 1 + 16 = 33 stones.
    const std::vector<Fall> faelle = {
        {"single stone", {"1"}, 1, 10, 1},
        {"pair side by side", {"22"}, 2, 10, 2},
        {"pair on top of each other", {"3", "3"}, 1, 9, 2},
        {"touching only at a corner", {".4", "4."}, 1, 10, 1},
        {"diagonal staircase", {"..1", ".1.", "1.."}, 2, 9, 1},
        {"other colours do not join", {"121"}, 1, 10, 1},
        {"L shape", {"1..", "1..", "111"}, 3, 10, 5},
        {"ring around a hole", {"111", "121", "111"}, 1, 8, 8},
        {"the hole of the ring", {"111", "121", "111"}, 2, 9, 1},
        {"snake across the board", {"1111111111111111", "...............1", "1111111111111111"}, 1, 8, 33},
    };
    for (const Fall& fall : faelle) {
        TSpielfeld feld = Brett(fall.brett);
        EXPECT_EQ(feld.GruppeZaehlen(fall.spalte, fall.zeile), fall.groesse) << fall.name;
    }
}

TEST(Gruppensuche, FullBoardOfOneColourIsOneGroupWithoutTheOverflowColumn) {
    TSpielfeld feld;
    for (int s = 1; s <= TSpielfeld::AnzahlSpalten; ++s) {
        for (int z = 1; z <= TSpielfeld::AnzahlZeilen; ++z) {
            feld.Feld(s, z).Stein = Gold;
        }
    }
    // 16 columns times 10 rows give 160, although 17 columns are filled. The second count from the
    // opposite corner must find the same group again.
    EXPECT_EQ(feld.GruppeZaehlen(16, 10), 160);
    EXPECT_EQ(feld.GruppeZaehlen(1, 1), 160);
    EXPECT_EQ(feld.Feld(17, 5).Markiert, 0) << "column 17 is never part of a group";
    feld.GruppeEntfernen(8, 5, Gold);
    for (int s = 1; s <= 16; ++s) {
        EXPECT_TRUE(feld.SpalteLeer(s));
    }
    EXPECT_FALSE(feld.SpalteLeer(17));
}

TEST(Gruppensuche, MarkingAndRemovingTouchOnlyTheGroup) {
    TSpielfeld feld = Brett({"1.1", "112", "211"});
    // The third argument is the code the cells hold now. Each pass raises it by 4, so 1 becomes 5,
    // then 9, and the next call must pass the new value. The 1 at column 3, row 8 stays, as only a
    // 2 and empty cells border it.
    feld.GruppeMarkieren(1, 9, Gold);
    // Each row takes 18 characters, 17 cells and a separator, so 7 * 18 skips the seven empty rows
    // on top.
    EXPECT_EQ(AlsText(feld).substr(7 * 18), "5.1..............|552..............|255..............");
    feld.GruppeMarkieren(1, 9, 5);
    EXPECT_EQ(AlsText(feld).substr(7 * 18), "9.1..............|992..............|299..............");
    feld.GruppeEntfernen(1, 9, 9);
    EXPECT_EQ(AlsText(feld).substr(7 * 18), "..1..............|..2..............|2................");
}

TEST(SteineFallen, StonesDropToTheBottomInTheirOrder) {
    // Column 3 holds 3, 4, gap, 1, gap from the top and must end as 3, 4, 1 on the bottom three
    // rows. Column 17 has a gap above its 4 that must survive.
    TSpielfeld feld = Brett({
        "1.3.............1",
        "..4.............2",
        "2...............3",
        "..1.......2......",
        "3...4...........4",
    });
    feld.SteineFallen();
    EXPECT_EQ(AlsText(feld), AlsText(Brett({
                                 "................1",
                                 "................2",
                                 "1.3.............3",
                                 "2.4..............",
                                 "3.1.4.....2.....4",
                             })))
        << "columns keep their order, empty ones stay empty, column 17 never falls";
}

TEST(Spielfeld, LeerenAndSpalteLeer) {
    TSpielfeld feld = Brett({"1...............1"});
    // A mark on an empty cell shows that clearing resets marks as well as stones.
    feld.Feld(3, 3).Markiert = 1;
    EXPECT_FALSE(feld.SpalteLeer(1));
    EXPECT_TRUE(feld.SpalteLeer(2));
    EXPECT_FALSE(feld.SpalteLeer(17));
    feld.SpielfeldLeeren();
    for (int s = 1; s <= TSpielfeld::AnzahlSpalten; ++s) {
        EXPECT_TRUE(feld.SpalteLeer(s));
    }
    EXPECT_EQ(feld.Feld(3, 3).Markiert, 0);
}

}  // namespace
}  // namespace nirq
