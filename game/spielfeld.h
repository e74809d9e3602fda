#pragma once
// The board of Schollix: 16 visible columns of 10 stones and one overflow column on the right,
// with the operations that search, mark, remove and drop groups of equal stones. Columns and
// rows are numbered from 1: column 1 is on the left, row 1 at the top.

#include <array>
#include <cstdint>
#include <functional>

namespace nirq {

// Stone codes. A stone in the first removal frame carries its code + 4, in the second + 8.
enum Steincode : std::int32_t {
    KeinStein = 0,
    Gold = 1,
    Rot = 2,
    Blau = 3,
    Grau = 4,
    HoechsterSteincode = 12,
};

struct tFeld {
    std::int32_t Stein = KeinStein;
    std::uint8_t Markiert = 0;  // visit mark of the group search
};

class TSpielfeld {
public:
    static constexpr int SichtbareSpalten = 16;
    static constexpr int Ueberlaufspalte = SichtbareSpalten + 1;
    static constexpr int AnzahlSpalten = Ueberlaufspalte;
    static constexpr int AnzahlZeilen = 10;

    // The cell at column 1..17, row 1..10.
    tFeld& Feld(int spalte, int zeile);
    const tFeld& Feld(int spalte, int zeile) const;
    std::int32_t Stein(int spalte, int zeile) const { return Feld(spalte, zeile).Stein; }

    // True for the cells a player can see and click: columns 1..16, rows 1..10.
    static bool ImSpielbereich(int spalte, int zeile);

    void SpielfeldLeeren();
    void MarkierungenLoeschen();
    // Column 1..17 holds no stone at all.
    bool SpalteLeer(int spalte) const;
    // Copies column `von` whole (codes and marks) over column `nach`.
    void SpalteKopieren(int von, int nach);

    // Size of the group at the cell: the cells of columns 1..16 with the cell's code that are
    // connected to it through edge neighbours. Leaves the group's cells marked.
    int GruppeZaehlen(int spalte, int zeile);
    // Adds 4 to the code of every cell of the group of `code` that contains the cell. Clears
    // all marks first, as every group operation does.
    void GruppeMarkieren(int spalte, int zeile, std::int32_t code);
    // Empties every cell of the group of `code` that contains the cell. Clears all marks first.
    void GruppeEntfernen(int spalte, int zeile, std::int32_t code);
    // Lets every stone of columns 1..16 fall until each column is gap-free at the bottom.
    void SteineFallen();

    // The flood fill behind the group operations: visits each unmarked cell of `code` that is
    // connected to the start cell, marks it and passes it to `bearbeiten`, in the order of a
    // depth-first search that tries the left, right, upper and lower neighbour in turn. Marks
    // already set stop it; callers clear them first. Uses an explicit stack, so a board of any
    // size full of one colour cannot exhaust the call stack.
    void GruppeDurchlaufen(int spalte, int zeile, std::int32_t code,
                           const std::function<void(tFeld&, int spalte, int zeile)>& bearbeiten);

private:
    static int Index(int spalte, int zeile);

    // Stored column by column: the 10 cells of column 1, then column 2, ...
    std::array<tFeld, AnzahlSpalten * AnzahlZeilen> FFelder{};
};

}  // namespace nirq
