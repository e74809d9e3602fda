/*
 * Keeps the stones in one flat array and runs the group operations through one shared flood fill.
 * Counting, marking and removing each clear the visit marks, then hand GruppeDurchlaufen a
 * callback that decides what happens to a reached cell. Removal leaves holes, which stay until
 * SteineFallen closes them.
 */
#include "game/spielfeld.h"

#include <cassert>
#include <vector>

namespace nirq {

int TSpielfeld::Index(int spalte, int zeile) {
    assert(spalte >= 1 && spalte <= AnzahlSpalten && zeile >= 1 && zeile <= AnzahlZeilen);
    // Column 2, row 1 gives 10; column 17, row 10 gives 169, the last of the 170 cells.
    return (spalte - 1) * AnzahlZeilen + (zeile - 1);
}

tFeld& TSpielfeld::Feld(int spalte, int zeile) {
    return FFelder[Index(spalte, zeile)];
}

const tFeld& TSpielfeld::Feld(int spalte, int zeile) const {
    return FFelder[Index(spalte, zeile)];
}

bool TSpielfeld::ImSpielbereich(int spalte, int zeile) {
    return spalte >= 1 && spalte <= SichtbareSpalten && zeile >= 1 && zeile <= AnzahlZeilen;
}

void TSpielfeld::SpielfeldLeeren() {
    FFelder.fill(tFeld{});
}

void TSpielfeld::MarkierungenLoeschen() {
    for (tFeld& feld : FFelder) {
        feld.Markiert = 0;
    }
}

bool TSpielfeld::SpalteLeer(int spalte) const {
    for (int zeile = 1; zeile <= AnzahlZeilen; ++zeile) {
        if (Stein(spalte, zeile) != KeinStein) {
            return false;
        }
    }
    return true;
}

void TSpielfeld::SpalteKopieren(int von, int nach) {
    for (int zeile = 1; zeile <= AnzahlZeilen; ++zeile) {
        Feld(nach, zeile) = Feld(von, zeile);
    }
}

void TSpielfeld::GruppeDurchlaufen(int spalte, int zeile, std::int32_t code,
                                   const std::function<void(tFeld&, int, int)>& bearbeiten) {
    struct Zelle {
        int spalte;
        int zeile;
    };
    // Each visited cell pushes its four neighbours, so the stack never exceeds 4 per cell + 1.
    std::vector<Zelle> offen;
    offen.reserve(4 * SichtbareSpalten * AnzahlZeilen + 1);
    offen.push_back({spalte, zeile});
    while (!offen.empty()) {
        const Zelle z = offen.back();
        offen.pop_back();
        // Neighbours are pushed unchecked, so column 0 or row 11 can turn up here and must be
        // dropped before Feld computes an index from them.
        if (!ImSpielbereich(z.spalte, z.zeile)) {
            continue;
        }
        tFeld& feld = Feld(z.spalte, z.zeile);
        if (feld.Markiert != 0 || feld.Stein != code) {
            continue;
        }
        // Set before moving on because a callback may leave the code unchanged, as counting does;
        // then only the mark stops the fill from returning here forever.
        feld.Markiert = 1;
        bearbeiten(feld, z.spalte, z.zeile);
        // Pushed in reverse, so the left neighbour is taken first, as a recursive fill would.
        offen.push_back({z.spalte, z.zeile + 1});
        offen.push_back({z.spalte, z.zeile - 1});
        offen.push_back({z.spalte + 1, z.zeile});
        offen.push_back({z.spalte - 1, z.zeile});
    }
}

int TSpielfeld::GruppeZaehlen(int spalte, int zeile) {
    // Must come before Stein reads the start cell. An empty start cell passes, and its connected
    // empty cells are counted.
    if (!ImSpielbereich(spalte, zeile)) {
        return 0;
    }
    MarkierungenLoeschen();
    int gruppengroesse = 0;
    GruppeDurchlaufen(spalte, zeile, Stein(spalte, zeile), [&](tFeld&, int, int) { ++gruppengroesse; });
    return gruppengroesse;
}

void TSpielfeld::GruppeMarkieren(int spalte, int zeile, std::int32_t code) {
    MarkierungenLoeschen();
    // The cells no longer match `code` afterwards, so a following step has to pass the raised one:
    // gold goes from 1 to 5 to 9.
    GruppeDurchlaufen(spalte, zeile, code, [](tFeld& feld, int, int) { feld.Stein += 4; });
}

void TSpielfeld::GruppeEntfernen(int spalte, int zeile, std::int32_t code) {
    MarkierungenLoeschen();
    GruppeDurchlaufen(spalte, zeile, code, [](tFeld& feld, int, int) { feld.Stein = KeinStein; });
}

// Each pass runs from the bottom up and moves a stone at most one row, so a stack sinks together.
// A lone stone in row 1 needs nine passes to reach row 10, and a tenth without a move ends the
// loop.
void TSpielfeld::SteineFallen() {
    bool bewegt = true;
    while (bewegt) {
        bewegt = false;
        for (int spalte = 1; spalte <= SichtbareSpalten; ++spalte) {
            for (int zeile = AnzahlZeilen - 1; zeile >= 1; --zeile) {
                tFeld& oben = Feld(spalte, zeile);
                tFeld& unten = Feld(spalte, zeile + 1);
                if (oben.Stein != KeinStein && unten.Stein == KeinStein) {
                    unten.Stein = oben.Stein;
                    oben.Stein = KeinStein;
                    bewegt = true;
                }
            }
        }
    }
}

}  // namespace nirq
