/*
 * Paints a stone as layers inside a rounded tile: four bevel facets, the flat table, a gloss and a
 * dark rim, with a glint on top for gold. paintStone derives all measures from the given width and
 * height, so the same code serves small board frames and larger pictures. drawStone wraps it in a
 * supersampled 40 x 40 canvas and picks the size from the frame number. The layers rely on their
 * order, because each covers part of the one before.
 */
#include "tools/assetgen/stones.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include "tools/assetgen/painting.h"

namespace nirq::assetgen {
namespace {

// The three tones from which facets, table and rim mix their shades; `dark` is also the plain
// colour of the rim.
struct GemColours {
    QColor base;
    QColor light;
    QColor dark;
};

GemColours coloursOf(StoneKind kind) {
    switch (kind) {
        case StoneKind::Gold:
            return {QColor(236, 172, 24), QColor(255, 238, 130), QColor(140, 78, 0)};
        case StoneKind::Red:
            return {QColor(214, 28, 44), QColor(255, 128, 128), QColor(104, 0, 14)};
        case StoneKind::Blue:
            return {QColor(30, 96, 224), QColor(120, 186, 255), QColor(8, 28, 118)};
        case StoneKind::Grey:
            break;
    }
    // Grey leaves the switch to end here, which also gives a value outside the enumeration a
    // defined colour.
    return {QColor(136, 142, 152), QColor(218, 222, 230), QColor(62, 64, 72)};
}

void fillPolygon(QPainter& painter, const QPolygonF& polygon, const QBrush& brush) {
    // Without a pen the facets meet exactly at their shared edges; a stroke would spill over the
    // neighbours.
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPolygon(polygon);
}

// The four bevel facets between the tile's edge and the gem's flat top (the table): lit from
// the upper left, so top and left are light, right and bottom dark.
void paintFacets(QPainter& painter, const QRectF& outer, const QRectF& table, const GemColours& c) {
    // Each facet is a trapezoid with one side on the outer edge and one on the table. Together
    // they fill the frame between the two rectangles, because they share the diagonal corner
    // edges.
    const QPolygonF top{outer.topLeft(), outer.topRight(), table.topRight(), table.topLeft()};
    const QPolygonF left{outer.topLeft(), table.topLeft(), table.bottomLeft(), outer.bottomLeft()};
    const QPolygonF right{outer.topRight(), outer.bottomRight(), table.bottomRight(), table.topRight()};
    const QPolygonF bottom{outer.bottomLeft(), table.bottomLeft(), table.bottomRight(), outer.bottomRight()};

    // This gradient runs across the bevel, from the rim to the table, as the bottom one does in
    // reverse. Those of the left and right facets run down the whole height instead.
    QLinearGradient topShade(outer.topLeft(), table.topLeft());
    topShade.setColorAt(0, shade(c.light, 0.35));
    topShade.setColorAt(1, c.light);
    fillPolygon(painter, top, topShade);

    QLinearGradient leftShade(outer.topLeft(), outer.bottomLeft());
    leftShade.setColorAt(0, c.light);
    leftShade.setColorAt(1, c.base);
    fillPolygon(painter, left, leftShade);

    QLinearGradient rightShade(outer.topRight(), outer.bottomRight());
    rightShade.setColorAt(0, c.base);
    rightShade.setColorAt(1, mix(c.base, c.dark, 0.6));
    fillPolygon(painter, right, rightShade);

    QLinearGradient bottomShade(table.bottomLeft(), outer.bottomLeft());
    bottomShade.setColorAt(0, mix(c.base, c.dark, 0.5));
    bottomShade.setColorAt(1, c.dark);
    fillPolygon(painter, bottom, bottomShade);
}

void paintTable(QPainter& painter, const QRectF& table, const GemColours& c) {
    QLinearGradient face(table.topLeft(), table.bottomRight());
    face.setColorAt(0, mix(c.light, c.base, 0.35));
    face.setColorAt(0.55, c.base);
    face.setColorAt(1, mix(c.base, c.dark, 0.35));
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawRect(table);
}

// A soft white shine on the upper left, as on a glazed surface.
void paintGloss(QPainter& painter, const QRectF& outer) {
    const QPointF centre(outer.left() + outer.width() * 0.32, outer.top() + outer.height() * 0.26);
    // Beyond its radius the gradient keeps its last colour, which is fully transparent, so filling
    // the whole tile leaves the far side unchanged.
    QRadialGradient shine(centre, outer.width() * 0.42);
    shine.setColorAt(0, QColor(255, 255, 255, 170));
    shine.setColorAt(0.35, QColor(255, 255, 255, 60));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawRect(outer);
}

// A four-pointed glint that makes the gold stones sparkle.
void paintGlint(QPainter& painter, QPointF at, double size) {
    QPainterPath star;
    const double thin = size * 0.16;
    star.moveTo(at.x(), at.y() - size);
    // The control points lie close to the centre and pull the four curves inwards, which leaves
    // narrow points. A size of 10 puts them 1.6 from the centre on each axis.
    star.quadTo(at.x() + thin, at.y() - thin, at.x() + size, at.y());
    star.quadTo(at.x() + thin, at.y() + thin, at.x(), at.y() + size);
    star.quadTo(at.x() - thin, at.y() + thin, at.x() - size, at.y());
    star.quadTo(at.x() - thin, at.y() - thin, at.x(), at.y() - size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 240, 235));
    painter.drawPath(star);
}

}  // namespace

// For a gold stone the pen and brush of the glint stay set on the painter afterwards; for the
// other kinds its state is as before.
void paintStone(QPainter& painter, StoneKind kind, QPointF centre, double width, double height) {
    const GemColours c = coloursOf(kind);
    const QRectF outer(centre.x() - width / 2, centre.y() - height / 2, width, height);
    // The bevel comes from the shorter side, so it is equally wide all round and the table cannot
    // vanish. A 29 x 28 tile has a bevel of 6.16 and a table of 16.68 x 15.68.
    const double bevel = std::min(width, height) * 0.22;
    const QRectF table = outer.adjusted(bevel, bevel, -bevel, -bevel);
    const double radius = std::min(width, height) * 0.16;

    QPainterPath tile;
    tile.addRoundedRect(outer, radius, radius);

    painter.save();
    // Facets and gloss are drawn with square corners; this clip rounds them. The restore below
    // removes it again, so the glint is not cut.
    painter.setClipPath(tile);
    paintFacets(painter, outer, table, c);
    paintTable(painter, table, c);
    paintGloss(painter, outer);
    // The rim: only the inner half of the stroke lies inside the clip, so the stone keeps its size.
    painter.setBrush(Qt::NoBrush);
    // At least 1 wide, so that the rim of a shrunken stone stays visible: width 10.44 would give
    // only 0.52.
    painter.setPen(QPen(c.dark, std::max(1.0, width / 20.0)));
    painter.drawPath(tile);
    painter.restore();

    if (kind == StoneKind::Gold) {
        paintGlint(painter, QPointF(table.left() + table.width() * 0.3, table.top() + table.height() * 0.3),
                   width * 0.16);
    }
}

QImage drawStone(StoneKind kind, int frame) {
    static constexpr double frameScale[] = {1.0, 0.66, 0.36};
    // Frame numbers outside 0..2 take the nearest valid frame.
    const double scale = frameScale[std::clamp(frame, 0, 2)];
    const QRectF tile(5, 7, 29, 28);
    const QImage picture = renderSupersampled(QSize(40, 40), 4, Qt::black, [&](QPainter& painter) {
        // All frames share the tile's centre (19.5, 21), so the stone shrinks in place. Frame 1
        // measures 19.14 x 18.48.
        paintStone(painter, kind, tile.center(), tile.width() * scale, tile.height() * scale);
    });
    return picture.convertToFormat(QImage::Format_RGB888);
}

}  // namespace nirq::assetgen
