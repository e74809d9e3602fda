#pragma once
// The game without its window: the board, the counters and every rule that changes them. The
// main window owns one TSpiel and drives it from its timers and mouse clicks; the results of
// the rules tell it what happened, so that it can play the matching sound and add the matching
// screen effect. Rules that the window animates step by step take a callback that runs at the
// moment a frame is due.

#include <QPoint>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/spielfeld.h"
#include "game/zufall.h"

namespace nirq {

// Pixel size of one board cell; the cell at column c, row r has its top left corner at
// (Zellbreite * c, Zellhoehe * r).
inline constexpr int Zellbreite = 30;
inline constexpr int Zellhoehe = 29;

enum class KlickArt {
    Daneben,      // outside the board or on an empty cell
    Einzelstein,  // a stone without an equal neighbour: nothing happens
    Gruppe,       // a group of two or more stones: scored, to be removed with GruppeAbraeumen
};

// A cell of the board: column and row, numbered from 1.
struct tZelle {
    int Spalte = 0;
    int Zeile = 0;
    bool operator==(const tZelle&) const = default;
};

// The cell under pixel (x, y) of the board's paint area: column x div 30, row y div 29, with
// the division truncated; pixels left of or above the board give column or row 0 or less.
tZelle ZelleBei(int x, int y);
// The pixel at the centre of the cell, where a keyboard click lands.
QPoint ZellMitte(tZelle zelle);

// The cells of the group at the cell (with the cell's own code), the board left as it is; empty
// for a cell outside columns 1..16 and rows 1..10.
std::vector<tZelle> GruppeBei(const TSpielfeld& spielfeld, tZelle zelle);

struct tKlick {
    KlickArt Art = KlickArt::Daneben;
    int Spalte = 0;
    int Zeile = 0;
    int Anzahl = 0;          // size of the group
    std::int32_t Stein = 0;  // code of the clicked stone
    std::int32_t Wert = 0;   // points the group earned; 0 unless it is gold
};

struct tEinschub {
    int LeereSpalte = 0;  // the column that absorbed the push; 17 when none of 1..16 was empty
    bool SpielVorbei = false;
};

struct tAbkassierSchritt {
    int BezahlteSpalte = 0;   // the empty column paid in this step, 0 if none
    std::int32_t Betrag = 0;  // points it paid
    bool Fertig = false;      // the cursor has passed column 16
};

struct tSteinschlag {
    bool Gezogen = false;  // the first draw allowed a drop: the board is to be redrawn
    int Spalte = 0;        // 0 when no stone drops
    int Zeile = 0;
    std::int32_t Stein = 0;
};

class TSpiel {
public:
    static constexpr std::int32_t StartSpalten = 2;
    static constexpr std::int32_t StartSpaltenziel = 18;
    static constexpr std::int32_t SpaltenzielJeLevel = 4;

    // `zufall` must outlive the game.
    explicit TSpiel(Zufallsquelle& zufall) : FZufall(zufall) {}

    TSpielfeld Spielfeld;
    std::int32_t Punkte = 0;                      // never below 0
    std::int32_t Spalten = StartSpalten;          // columns delivered in this level
    std::int32_t Spaltenziel = StartSpaltenziel;  // value of Spalten at which the level ends
    std::int32_t Level = 1;
    int Abkassierspalte = 1;  // cursor of the end-of-level bonus

    // Points of a gold group of n stones.
    static std::int32_t Gruppenwert(int n);

    // Fills all 10 cells of column 1..16 with random stones; one column in three is rich in gold.
    void SpalteFuellen(int spalte);

    // A click on the cell. A cell outside columns 1..16 and rows 1..10, or an empty one, is a
    // miss. A group of two or more stones is scored at once (gold earns its value, any other
    // colour costs a point); removing it is left to GruppeAbraeumen, so that the window can
    // first play its sounds and show the score.
    tKlick Klick(tZelle zelle);

    // Removes the group at the cell in three passes: the stones shrink in two frames, then
    // vanish; `nachDurchgang` runs after each pass to show a frame. Then the stones fall.
    void GruppeAbraeumen(int spalte, int zeile, const std::function<void()>& nachDurchgang = {});

    // Pushes a new column in from the left. The first empty column absorbs the push: the
    // columns left of it move one to the right, then column 1 is filled anew. `nachDemVerschieben`
    // runs between the two, with the absorbing column, while column 1 still holds its old stones.
    // Adds 1 to Spalten.
    tEinschub SpalteEinschieben(const std::function<void(int leereSpalte)>& nachDemVerschieben = {});

    // The overflow column holds a stone: the last push ended the game.
    bool SpielVorbei() const { return !Spielfeld.SpalteLeer(TSpielfeld::Ueberlaufspalte); }
    // The level has delivered its quota of columns; tested at each tick before the push.
    bool StufeKomplett() const { return Spalten >= Spaltenziel; }

    // Puts the bonus cursor on column 1.
    void AbkassierenBeginnen() { Abkassierspalte = 1; }
    // One step of the end-of-level bonus: pays Level x 100 for the next empty column, if any.
    tAbkassierSchritt Abkassieren();

    // Maybe drops one random stone into one of the columns 2..14 that has room. `vorDemSetzen`
    // runs when the target cell and the colour are chosen but the cell is still empty.
    tSteinschlag Steinschlag(const std::function<void(const tSteinschlag&)>& vorDemSetzen = {});

    void NaechsterLevel();
    void NeuesSpiel();
    // The decorative full board shown before the first game.
    void Programmstart();

private:
    void PunkteGutschreiben(std::int32_t betrag);
    void PunkteAbziehen(std::int32_t betrag);
    void StartwerteSetzen();

    Zufallsquelle& FZufall;
};

}  // namespace nirq
