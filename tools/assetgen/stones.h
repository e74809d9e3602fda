#pragma once
// The four stones of the board as cut and polished gems on glazed tiles.

#include <QImage>
#include <QPointF>

class QPainter;

namespace nirq::assetgen {

enum class StoneKind { Gold, Red, Blue, Grey };

// A 40 x 40 picture, 24-bit, black around the stone. The board shows its 30 x 33 part from
// (5, 3); the tile fills (5, 7)-(33, 34) so that stones stacked in the board's 29-pixel rows and
// 30-pixel columns are one pixel apart. Frame 0 is the plain stone, frames 1 and 2 the stone
// shrinking while it is removed.
QImage drawStone(StoneKind kind, int frame);

// Paints a stone of the given size centred on `centre` (used by the larger pictures too).
void paintStone(QPainter& painter, StoneKind kind, QPointF centre, double width, double height);

}  // namespace nirq::assetgen
