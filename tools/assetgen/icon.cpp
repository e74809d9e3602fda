// The game's icon for desktop menus and its window: three stones stacked on a dark tile.

#include <QLinearGradient>
#include <QPainter>

#include "tools/assetgen/drawings.h"
#include "tools/assetgen/painting.h"
#include "tools/assetgen/stones.h"

namespace nirq::assetgen {

QImage drawGameIcon() {
    return renderSupersampled(QSize(128, 128), 4, Qt::transparent, [](QPainter& painter) {
        const QRectF tile(6, 6, 116, 116);
        QLinearGradient face(tile.topLeft(), tile.bottomLeft());
        face.setColorAt(0, QColor(58, 62, 110));
        face.setColorAt(1, QColor(12, 12, 28));
        painter.setPen(QPen(QColor(150, 160, 210), 2.0));
        painter.setBrush(face);
        painter.drawRoundedRect(tile, 18, 18);
        paintStone(painter, StoneKind::Blue, QPointF(43, 84), 44, 42);
        paintStone(painter, StoneKind::Red, QPointF(87, 84), 44, 42);
        paintStone(painter, StoneKind::Gold, QPointF(65, 44), 44, 42);
    });
}

}  // namespace nirq::assetgen
