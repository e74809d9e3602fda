/*
 * Picks the cell to click by walking the visible columns on a scratch copy of the board, measuring
 * each group of equal stones once and keeping the best by points, then size.
 */
#include "game/autospieler.h"

#include <tuple>

namespace nirq {

std::optional<tZelle> WertvollsteGruppe(const TSpielfeld& feld) {
    TSpielfeld suche = feld;
    suche.MarkierungenLoeschen();
    std::optional<tZelle> beste;
    std::tuple<std::int32_t, int> besterWert{0, 0};  // points, then size
    for (int spalte = 1; spalte <= TSpielfeld::SichtbareSpalten; ++spalte) {
        for (int zeile = 1; zeile <= TSpielfeld::AnzahlZeilen; ++zeile) {
            const tFeld& zelle = suche.Feld(spalte, zeile);
            if (zelle.Stein == KeinStein || zelle.Markiert != 0) {
                continue;
            }
            // Marks stay set, so every group is counted once, from its first cell.
            int anzahl = 0;
            suche.GruppeDurchlaufen(spalte, zeile, zelle.Stein, [&](tFeld&, int, int) { ++anzahl; });
            if (anzahl < 2) {
                continue;
            }
            // Tuples compare points first: among groups worth 0, five stones {0, 5} beat three {0,
            // 3}, while a gold group with positive points beats both.
            const std::tuple<std::int32_t, int> wert{
                feld.Stein(spalte, zeile) == Gold ? TSpiel::Gruppenwert(anzahl) : 0, anzahl};
            // Strictly greater, so the first group found wins a tie.
            if (wert > besterWert) {
                besterWert = wert;
                beste = tZelle{spalte, zeile};
            }
        }
    }
    return beste;
}

}  // namespace nirq
