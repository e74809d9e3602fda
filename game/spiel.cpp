/*
 * Carries the rules of play: scoring clicks, clearing groups, pushing in columns, dropping stones
 * and paying the bonus at a level's end. Klick judges and scores a click, and GruppeAbraeumen then
 * takes the group off the same Spielfeld. Random choices draw from FZufall one after another, so
 * adding or reordering a draw changes everything drawn later. Optional callbacks run between the
 * steps and see the board in its intermediate state.
 */
#include "game/spiel.h"

#include <algorithm>
#include <limits>

namespace nirq {

namespace {

constexpr int ErsteSteinschlagspalte = 2;
constexpr int LetzteSteinschlagspalte = 14;

bool HatPlatz(const TSpielfeld& feld, int spalte) {
    for (int zeile = 1; zeile <= TSpielfeld::AnzahlZeilen; ++zeile) {
        if (feld.Stein(spalte, zeile) == KeinStein) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The factor applies to the whole group, so the value jumps at each limit: 10 stones give 10 * 10
// * 10 = 1000, 11 give 11 * 11 * 20 = 2420.
std::int32_t TSpiel::Gruppenwert(int n) {
    const int faktor = n <= 10 ? 10 : n <= 20 ? 20 : n <= 30 ? 30 : 40;
    return n * n * faktor;
}

void TSpiel::PunkteGutschreiben(std::int32_t betrag) {
    // A score cannot wrap around into the negative, however long a game runs.
    const std::int64_t summe = std::int64_t{Punkte} + betrag;
    Punkte =
        static_cast<std::int32_t>(std::min<std::int64_t>(summe, std::numeric_limits<std::int32_t>::max()));
}

void TSpiel::PunkteAbziehen(std::int32_t betrag) {
    Punkte = std::max<std::int32_t>(Punkte - betrag, 0);
}

// One draw decides whether the column is rich in gold. Only then does a cell get an extra draw,
// with one chance in three of Gold, before the ordinary draw of 1 to 4.
void TSpiel::SpalteFuellen(int spalte) {
    const bool goldreich = FZufall.Random(3) == 0;
    for (int zeile = 1; zeile <= TSpielfeld::AnzahlZeilen; ++zeile) {
        std::int32_t stein;
        if (goldreich && FZufall.Random(3) == 0) {
            stein = Gold;
        } else {
            stein = FZufall.Random(4) + 1;
        }
        Spielfeld.Feld(spalte, zeile).Stein = stein;
    }
}

// Division truncates towards zero, so a slightly negative coordinate also lands in cell 0.
tZelle ZelleBei(int x, int y) {
    return {x / Zellbreite, y / Zellhoehe};
}

QPoint ZellMitte(tZelle zelle) {
    return {Zellbreite * zelle.Spalte + Zellbreite / 2, Zellhoehe * zelle.Zeile + Zellhoehe / 2};
}

std::vector<tZelle> GruppeBei(const TSpielfeld& spielfeld, tZelle zelle) {
    std::vector<tZelle> gruppe;
    if (!TSpielfeld::ImSpielbereich(zelle.Spalte, zelle.Zeile)) {
        return gruppe;
    }
    TSpielfeld kopie = spielfeld;  // the search marks the cells it visits
    kopie.MarkierungenLoeschen();
    kopie.GruppeDurchlaufen(zelle.Spalte, zelle.Zeile, kopie.Stein(zelle.Spalte, zelle.Zeile),
                            [&](tFeld&, int spalte, int zeile) {
                                gruppe.push_back({spalte, zeile});
                            });
    return gruppe;
}

// A click outside the play area or on an empty cell leaves the score alone, and so does a single
// stone. A gold group earns its Gruppenwert; a group of another stone costs one point, though
// never below zero.
tKlick TSpiel::Klick(tZelle zelle) {
    tKlick klick;
    klick.Spalte = zelle.Spalte;
    klick.Zeile = zelle.Zeile;
    if (!TSpielfeld::ImSpielbereich(klick.Spalte, klick.Zeile) ||
        Spielfeld.Stein(klick.Spalte, klick.Zeile) == KeinStein) {
        return klick;
    }
    klick.Stein = Spielfeld.Stein(klick.Spalte, klick.Zeile);
    klick.Anzahl = Spielfeld.GruppeZaehlen(klick.Spalte, klick.Zeile);
    if (klick.Anzahl < 2) {
        klick.Art = KlickArt::Einzelstein;
        return klick;
    }
    klick.Art = KlickArt::Gruppe;
    if (klick.Stein == Gold) {
        klick.Wert = Gruppenwert(klick.Anzahl);
        PunkteGutschreiben(klick.Wert);
    } else {
        PunkteAbziehen(1);
    }
    return klick;
}

void TSpiel::GruppeAbraeumen(int spalte, int zeile, const std::function<void()>& nachDurchgang) {
    auto bild = [&] {
        if (nachDurchgang) {
            nachDurchgang();
        }
    };
    // Each pass reads the clicked cell's code afresh: 1..4, then 5..8, then 9..12.
    Spielfeld.GruppeMarkieren(spalte, zeile, Spielfeld.Stein(spalte, zeile));
    bild();
    Spielfeld.GruppeMarkieren(spalte, zeile, Spielfeld.Stein(spalte, zeile));
    bild();
    Spielfeld.GruppeEntfernen(spalte, zeile, Spielfeld.Stein(spalte, zeile));
    bild();
    // The stones fall after the last callback, so that one still sees the gap the group left.
    Spielfeld.SteineFallen();
}

tEinschub TSpiel::SpalteEinschieben(const std::function<void(int)>& nachDemVerschieben) {
    int leer = 1;
    while (leer <= TSpielfeld::SichtbareSpalten && !Spielfeld.SpalteLeer(leer)) {
        ++leer;
    }
    // Copied from right to left, so that no column is overwritten before it has moved. With
    // columns 1 to 3 filled and 4 empty, 3 goes to 4, 2 to 3 and 1 to 2; columns beyond the gap
    // stay put.
    for (int spalte = leer - 1; spalte >= 1; --spalte) {
        Spielfeld.SpalteKopieren(spalte, spalte + 1);
    }
    if (nachDemVerschieben) {
        nachDemVerschieben(leer);
    }
    SpalteFuellen(1);
    ++Spalten;
    return {leer, SpielVorbei()};
}

// Each call pays for at most one empty column and skips those with stones. Abkassierspalte keeps
// the position between calls, and Fertig can come together with the last payment.
tAbkassierSchritt TSpiel::Abkassieren() {
    tAbkassierSchritt schritt;
    while (schritt.BezahlteSpalte == 0 && !schritt.Fertig) {
        if (Abkassierspalte < 1 || Abkassierspalte > TSpielfeld::SichtbareSpalten) {
            schritt.Fertig = true;
            break;
        }
        if (Spielfeld.SpalteLeer(Abkassierspalte)) {
            schritt.BezahlteSpalte = Abkassierspalte;
            schritt.Betrag = static_cast<std::int32_t>(
                std::min<std::int64_t>(std::int64_t{Level} * 100, std::numeric_limits<std::int32_t>::max()));
            PunkteGutschreiben(schritt.Betrag);
        }
        ++Abkassierspalte;
        schritt.Fertig = Abkassierspalte > TSpielfeld::SichtbareSpalten;
    }
    return schritt;
}

tSteinschlag TSpiel::Steinschlag(const std::function<void(const tSteinschlag&)>& vorDemSetzen) {
    tSteinschlag schlag;
    if (FZufall.Random(3) != 0) {
        return schlag;
    }
    schlag.Gezogen = true;
    int kandidaten = 0;
    for (int spalte = ErsteSteinschlagspalte; spalte <= LetzteSteinschlagspalte; ++spalte) {
        kandidaten += HatPlatz(Spielfeld, spalte) ? 1 : 0;
    }
    // Gezogen stays true here although no stone falls.
    if (kandidaten == 0) {
        return schlag;
    }
    // Only columns with room count k down: with room in 2, 5 and 9 and k = 2, column 5 is taken,
    // so each candidate is equally likely.
    int k = FZufall.Random(kandidaten) + 1;
    for (int spalte = ErsteSteinschlagspalte; spalte <= LetzteSteinschlagspalte; ++spalte) {
        if (HatPlatz(Spielfeld, spalte) && --k == 0) {
            schlag.Spalte = spalte;
            break;
        }
    }
    // The search starts at the bottom row and always finds a cell, since the chosen column has
    // room.
    for (int zeile = TSpielfeld::AnzahlZeilen; zeile >= 1; --zeile) {
        if (Spielfeld.Stein(schlag.Spalte, zeile) == KeinStein) {
            schlag.Zeile = zeile;
            break;
        }
    }
    schlag.Stein = FZufall.Random(4) + 1;
    // The callback learns the target while its cell is still empty.
    if (vorDemSetzen) {
        vorDemSetzen(schlag);
    }
    Spielfeld.Feld(schlag.Spalte, schlag.Zeile).Stein = schlag.Stein;
    return schlag;
}

void TSpiel::StartwerteSetzen() {
    Punkte = 0;
    Spalten = StartSpalten;
    Spaltenziel = StartSpaltenziel;
    Level = 1;
}

// The points carry over, while the column count starts again and the target rises.
void TSpiel::NaechsterLevel() {
    ++Level;
    Spalten = StartSpalten;
    Spaltenziel += SpaltenzielJeLevel;
    Spielfeld.SpielfeldLeeren();
    SpalteFuellen(1);
    SpalteFuellen(2);
}

void TSpiel::NeuesSpiel() {
    StartwerteSetzen();
    Spielfeld.SpielfeldLeeren();
    SpalteFuellen(1);
    SpalteFuellen(2);
}

// Fills every visible column, unlike a new game with its two, though the starting values are the
// same.
void TSpiel::Programmstart() {
    StartwerteSetzen();
    Spielfeld.SpielfeldLeeren();
    for (int spalte = 1; spalte <= TSpielfeld::SichtbareSpalten; ++spalte) {
        SpalteFuellen(spalte);
    }
}

}  // namespace nirq
