#pragma once
// What the game draws over the board besides its effects: the pause screen, which hides the
// board, the frame of keyboard play around a cell, and the preview of the group under the
// pointer with the points it would give.

#include <QSize>
#include <cstdint>
#include <vector>

#include "game/spiel.h"

class QPainter;

namespace nirq {

struct tVorschau {
    std::vector<tZelle> Gruppe;  // two or more cells
    std::int32_t Punkte = 0;     // the group value of gold, -1 for any other colour
    tZelle Zeiger;               // the cell under the pointer, one of the group
};

// Covers the whole paint area: a dark field with "Pause" and how to go on.
void ZeichnePause(QPainter& leinwand, QSize flaeche);

// A bright frame just inside the cell's edges, with a dark line around it.
void ZeichneZellrahmen(QPainter& leinwand, tZelle zelle);

// Outlines the group along its outer edges and shows its points ("+40", "-1") above the
// pointer's cell, or below it at the top of the board.
void ZeichneVorschau(QPainter& leinwand, const tVorschau& vorschau, QSize flaeche);

}  // namespace nirq
