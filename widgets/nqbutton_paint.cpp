// TNQButton: drawing of the classic and the new style, always whole and off-screen.

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "widgets/nqbutton.h"

namespace nirq {
namespace {

const QColor silver(192, 192, 192);
const QColor shadowRed(200, 0, 0);
const QColor shadowGrey(128, 128, 128);

// A rectangle as the desktop's drawing primitive makes it: the corner (x2, y2) lies just outside,
// the outline is a one-pixel pen on the border, the inside is filled.
void rectangle(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& pen, const QColor& fill) {
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), fill);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void outline(QPainter& painter, int x1, int y1, int x2, int y2, const QPen& pen) {
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void polygon(QPainter& painter, const QColor& colour, std::initializer_list<QPoint> points) {
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygon(QList<QPoint>(points)));
}

QPen dottedPen(const QColor& colour) {
    QPen pen(colour, 1, Qt::CustomDashLine);
    pen.setCosmetic(true);
    pen.setDashPattern({1, 1});
    return pen;
}

// The capsule: straight top and bottom from x = end to W - end, curved ends bulging to x = inset
// and W - inset, all `inset` pixels inside the top and bottom edges.
QPainterPath capsule(int w, int h, int end, int inset) {
    const double h1 = int(h / 5.0), h4 = int(4.0 * h / 5.0);
    QPainterPath path(QPointF(end, inset));
    path.cubicTo(end, inset, end, inset, w - end, inset);
    path.cubicTo(w - inset, h1, w - inset, h4, w - end, h - inset);
    path.cubicTo(w - end, h - inset, w - end, h - inset, end, h - inset);
    path.cubicTo(inset, h4, inset, h1, end, inset);
    return path;
}

// One pass of the 3 x 3 box blur from `from` into `to`, rows clamped at the top and bottom;
// the first and last column of `to` are left as they are.
void blurPass(const QImage& from, QImage& to) {
    const int w = from.width(), h = from.height();
    for (int y = 0; y < h; ++y) {
        const QRgb* rows[3] = {reinterpret_cast<const QRgb*>(from.constScanLine(std::max(0, y - 1))),
                               reinterpret_cast<const QRgb*>(from.constScanLine(y)),
                               reinterpret_cast<const QRgb*>(from.constScanLine(std::min(h - 1, y + 1)))};
        QRgb* out = reinterpret_cast<QRgb*>(to.scanLine(y));
        for (int x = 1; x < w - 1; ++x) {
            int red = 0, green = 0, blue = 0;
            for (const QRgb* row : rows) {
                for (int dx = -1; dx <= 1; ++dx) {
                    red += qRed(row[x + dx]);
                    green += qGreen(row[x + dx]);
                    blue += qBlue(row[x + dx]);
                }
            }
            out[x] = qRgb(red / 9, green / 9, blue / 9);
        }
    }
}

QImage blurred(QImage work) {
    QImage result(work.size(), QImage::Format_RGB32);
    result.fill(Qt::white);
    blurPass(work, result);
    for (int pass = 1; pass < 4; ++pass) {
        work = result.copy();
        blurPass(work, result);
    }
    return result;
}

struct CaptionPlace {
    int x, y, ascent, width, height;
};

CaptionPlace placeCaption(const QFont& font, const QString& caption, int w, int h) {
    const QFontMetrics metrics(font);
    const int tw = metrics.horizontalAdvance(caption), th = metrics.height();
    return {(w - tw) / 2, (h - th) / 2, metrics.ascent(), tw, th};
}

void writeCaption(QPainter& painter, const CaptionPlace& place, int dx, int dy, const QString& caption,
                  const QColor& colour) {
    painter.setPen(colour);
    painter.drawText(QPoint(place.x + dx, place.y + dy + place.ascent), caption);
}

}  // namespace

QImage TNQButton::renderClassic() const {
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) {
        return {};
    }
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    const int p = ((FMouseHeld && FHover) || FSpaceHeld) ? 2 : 0;
    const int q = p / 2;

    const QColor light = p == 2 ? Qt::black : Qt::white;
    polygon(painter, light, {{1, 1}, {w - 2, 1}, {w - 2, 3 + q}, {3, 3 + q}});
    polygon(painter, light, {{1, 1}, {1, h - 2}, {3, h - 2}, {3, 3}});
    polygon(painter, Qt::black, {{1, h - 2}, {w - 2, h - 2}, {w - 4, h - 4}, {3, h - 4}});
    polygon(painter, Qt::black, {{w - 2, 1}, {w - 2, h - 2}, {w - 4, h - 4}, {w - 4, 3}});

    const QColor face = isEnabled() ? FColor : silver;
    rectangle(painter, 3 - q, 3 - q, w - 4 + q, h - 4 + q, face, face);

    painter.setFont(font());
    outline(painter, 0, 0, w - 1, h - 1, QPen(Qt::black, 1));

    const CaptionPlace place = placeCaption(font(), FCaption, w, h);
    if (FSchatten) {
        writeCaption(painter, place, 1 + q, 1 + q, FCaption, isEnabled() ? shadowRed : shadowGrey);
    }
    writeCaption(painter, place, q, q, FCaption, FFontColor);

    if (FFocused) {
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        outline(painter, 3, 3, w - 4, h - 4, dottedPen(Qt::black));
    }
    return picture;
}

QImage TNQButton::renderNewStyle() const {
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) {
        return {};
    }
    const QColor face = isEnabled() ? FColor : silver;
    const QPainterPath outer = capsule(w, h, 8, 0);
    const CaptionPlace place = placeCaption(font(), FCaption, w, h);

    // The work picture: white above and black below the middle, which the blur bleeds into the
    // capsule's rim; inside the capsule the face, a black rim and a white highlight.
    QImage work(w, h, QImage::Format_RGB32);
    {
        QPainter painter(&work);
        rectangle(painter, 0, 0, w, h / 2, Qt::white, Qt::white);
        rectangle(painter, 0, h / 2, w, h, Qt::black, Qt::black);
        painter.setClipPath(outer);
        rectangle(painter, 0, 0, w, h, face, face);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(outer);
        painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (FMouseHeld) {
            painter.drawLine(0, h, w, h);
        } else {
            painter.drawLine(0, 0, w, 0);
        }
        if (FHover) {
            // Written on an opaque face-coloured box, the blur turns it into a soft glow.
            painter.setFont(font());
            painter.fillRect(QRect(place.x, place.y, place.width, place.height), face);
            writeCaption(painter, place, 0, 0, FCaption, FFontColor);
        }
    }

    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);  // outside the capsule the parent shows through
    QPainter painter(&picture);
    painter.setClipPath(outer);
    painter.drawImage(0, 0, blurred(work));
    painter.setFont(font());
    const int shift = FMouseHeld ? 2 : 0;
    writeCaption(painter, place, shift, shift, FCaption, FFontColor);
    if (FFocused) {
        painter.setPen(dottedPen(Qt::black));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(capsule(w, h, 12, 2));
    }
    return picture;
}

}  // namespace nirq
