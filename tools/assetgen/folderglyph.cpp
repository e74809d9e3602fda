// The glyph of the folder dialog's "new folder" button: a yellow folder with a spark, in the
// colours of the classic 16-colour palette, drawn without smoothing like an icon of that kind.

#include <QPainter>

#include "tools/assetgen/drawings.h"

namespace nirq::assetgen {
namespace {

const QColor black(0, 0, 0);
const QColor olive(128, 128, 0);
const QColor yellow(255, 255, 0);
const QColor white(255, 255, 255);

// Filled rectangle of whole pixels, corners included.
void box(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& colour) {
    painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), colour);
}

void paintFolder(QPainter& painter) {
    // The back with its tab, darker, then the front flap in full yellow, each outlined in black.
    box(painter, 8, 3, 14, 6, black);
    box(painter, 9, 4, 13, 6, olive);
    box(painter, 8, 5, 24, 14, black);
    box(painter, 9, 6, 23, 7, olive);
    box(painter, 9, 4, 13, 4, yellow);  // light on the tab's edge
    box(painter, 9, 6, 23, 6, yellow);  // and on the back's edge
    box(painter, 9, 8, 24, 8, black);   // the front flap's upper edge
    box(painter, 9, 9, 23, 13, yellow);
    box(painter, 9, 9, 23, 9, white);     // light along the flap
    box(painter, 23, 10, 23, 13, olive);  // shade on the right
    box(painter, 10, 13, 22, 13, olive);  // and along the bottom
}

void paintSpark(QPainter& painter) {
    const QPoint centre(27, 4);
    box(painter, centre.x() - 3, centre.y(), centre.x() + 3, centre.y(), olive);
    box(painter, centre.x(), centre.y() - 3, centre.x(), centre.y() + 3, olive);
    box(painter, centre.x() - 2, centre.y(), centre.x() + 2, centre.y(), yellow);
    box(painter, centre.x(), centre.y() - 2, centre.x(), centre.y() + 2, yellow);
    box(painter, centre.x() - 1, centre.y() - 1, centre.x() + 1, centre.y() + 1, yellow);
    box(painter, centre.x(), centre.y(), centre.x(), centre.y(), white);
}

}  // namespace

QImage drawFolderGlyph() {
    QImage glyph(32, 16, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    paintFolder(painter);
    paintSpark(painter);
    return glyph;
}

}  // namespace nirq::assetgen
