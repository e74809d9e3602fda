/*
 * Supplies the drawing steps that the pictures are composed of: an oversized canvas that is
 * averaged down, colour arithmetic, outlined text and the card. Callers pass renderSupersampled a
 * function that paints in final picture coordinates, and call the other painting helpers from
 * inside it. paintRichText restores the painter's state, whereas paintCard leaves its own pen and
 * brush set.
 */
#include "tools/assetgen/painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace nirq::assetgen {

QImage renderSupersampled(QSize size, int factor, const QColor& background,
                          const std::function<void(QPainter&)>& draw) {
    QImage large(size * factor, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the fill must come before any drawing.
    large.fill(background);
    {
        // The inner scope ends the painter before the image is read for scaling.
        QPainter painter(&large);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(factor, factor);
        draw(painter);
    }
    return large.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QColor mix(const QColor& a, const QColor& b, double t) {
    const auto channel = [t](int from, int to) {
        // Adding 0.5 before the cut to int rounds to nearest: from 255 to 236 at t = 0.35 gives
        // 248.85, so 248. The clamp keeps a t outside 0..1 within the channel's range.
        return std::clamp(int(from + (to - from) * t + 0.5), 0, 255);
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

QColor shade(const QColor& colour, double amount) {
    return amount >= 0 ? mix(colour, Qt::white, amount) : mix(colour, Qt::black, -amount);
}

}  // namespace nirq::assetgen

#include <QFontMetricsF>
#include <QPainterPath>

namespace nirq::assetgen {

QFont titleFont(double pixels, int weight) {
    QFont font(QStringLiteral("Liberation Sans"));
    // Pixel sizes are whole and must be positive, so 8.5 becomes 9 and anything smaller than 1
    // becomes 1.
    font.setPixelSize(std::max(1, int(pixels + 0.5)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

double textWidth(const QString& text, const QFont& font) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

void paintRichText(QPainter& painter, const QString& text, const QFont& font, QPointF at, const QBrush& fill,
                   const QColor& outline, double outlineWidth) {
    QPainterPath path;
    path.addText(at, font, text);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Three translucent strokes, widest first, overlap near the letters and so fade outwards. An
    // outline of 3 gives widths 9, 7 and 5.
    for (int blur = 3; blur >= 1; --blur) {
        painter.setPen(
            QPen(QColor(0, 0, 0, 40), outlineWidth + blur * 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path.translated(1.5, 2.0));
    }
    painter.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    // The fill goes on last and covers the inner half of the outline, so an outline of 3 shows
    // about 1.5 outside the letters.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path);
    painter.restore();
}

void paintCard(QPainter& painter, const QRectF& card, double radius, double rimWidth) {
    QLinearGradient face(card.topLeft(), card.bottomLeft());
    face.setColorAt(0, QColor(44, 52, 86));
    face.setColorAt(1, QColor(16, 18, 36));
    painter.setPen(QPen(QColor(150, 160, 210), rimWidth));
    painter.setBrush(face);
    painter.drawRoundedRect(card, radius, radius);
}

}  // namespace nirq::assetgen
