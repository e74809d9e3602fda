// The game's icon for desktop menus and its window: three stones stacked on a dark tile.

#include <QPainter>

#include "tools/assetgen/drawings.h"
#include "tools/assetgen/painting.h"
#include "tools/assetgen/stones.h"

namespace nirq::assetgen {

QImage drawGameIcon() {
    return renderSupersampled(QSize(128, 128), 4, Qt::transparent, [](QPainter& painter) {
        paintCard(painter, QRectF(6, 6, 116, 116), 18, 2.0);
        paintStone(painter, StoneKind::Blue, QPointF(43, 84), 44, 42);
        paintStone(painter, StoneKind::Red, QPointF(87, 84), 44, 42);
        paintStone(painter, StoneKind::Gold, QPointF(65, 44), 44, 42);
    });
}

}  // namespace nirq::assetgen
