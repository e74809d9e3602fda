// The about box's pictures: the game's title picture and the maker's picture.

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "tools/assetgen/drawings.h"
#include "tools/assetgen/painting.h"
#include "tools/assetgen/stones.h"

namespace nirq::assetgen {
namespace {

// paintStoneStack indexes this by a remainder of 4, so the length and the order both shape its
// pattern.
constexpr StoneKind kinds[] = {StoneKind::Gold, StoneKind::Red, StoneKind::Blue, StoneKind::Grey};

void paintNightSky(QPainter& painter, const QRectF& area) {
    // The glow is centred above the middle: for 320 x 240 at (160, 84) with radius 256.
    QRadialGradient sky(area.center().x(), area.top() + area.height() * 0.35, area.width() * 0.8);
    sky.setColorAt(0, QColor(58, 62, 110));
    sky.setColorAt(0.6, QColor(24, 24, 52));
    sky.setColorAt(1, QColor(8, 8, 20));
    painter.fillRect(area, sky);
}

// A pyramid of stones standing on the bottom edge, each row one stone narrower.
void paintStoneStack(QPainter& painter) {
    // A stone is 1 narrower than its column step, which leaves a gap, but 2 taller than the row
    // step. Rows are painted upwards, so each covers the top 2 of the row below.
    constexpr double width = 34, height = 32, pitchX = 35, pitchY = 30;
    constexpr int baseCount = 8;
    // The centre of the lowest row is at 220, so its stones end at 236, 4 above the picture's
    // edge.
    const double centreX = 160, baseY = 240 - height / 2 - 4;
    for (int row = 0; row < 4; ++row) {
        const int count = baseCount - row;
        // Centres the row: 8 stones start at 37.5 and 7 at 55, half a column further in.
        const double left = centreX - (count - 1) * pitchX / 2;
        for (int i = 0; i < count; ++i) {
            // A fixed formula instead of random numbers keeps the picture the same on each run.
            // The lowest row repeats gold, grey, blue, red; the term with % 3 disturbs that cycle
            // only in rows 1 and 2, being zero in the others.
            const StoneKind kind = kinds[(i * 3 + row * 5 + (i * row) % 3) % 4];
            paintStone(painter, kind, QPointF(left + i * pitchX, baseY - row * pitchY), width, height);
        }
    }
}

void paintSparkle(QPainter& painter, QPointF at, double size, int alpha) {
    QRadialGradient glow(at, size);
    glow.setColorAt(0, QColor(255, 255, 230, alpha));
    glow.setColorAt(1, QColor(255, 255, 230, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(at, size, size);
    painter.setPen(QPen(QColor(255, 255, 240, alpha), 0.8));
    painter.drawLine(at - QPointF(size * 1.4, 0), at + QPointF(size * 1.4, 0));
    painter.drawLine(at - QPointF(0, size * 1.4), at + QPointF(0, size * 1.4));
}

// The gradient uses absolute heights, so the caller passes the top and baseline of its text. The
// quick change between 0.45 and 0.55 gives a metallic edge: for 30 to 72 it lies at about 49 to
// 53.
QLinearGradient goldFill(double top, double bottom) {
    QLinearGradient gold(0, top, 0, bottom);
    gold.setColorAt(0, QColor(255, 246, 170));
    gold.setColorAt(0.45, QColor(255, 200, 40));
    gold.setColorAt(0.55, QColor(226, 150, 10));
    gold.setColorAt(1, QColor(255, 214, 90));
    return gold;
}

}  // namespace

QImage drawTitlePicture() {
    const QImage title = renderSupersampled(QSize(320, 240), 2, Qt::black, [](QPainter& painter) {
        paintNightSky(painter, QRectF(0, 0, 320, 240));
        paintStoneStack(painter);
        const QFont font = titleFont(54);
        const QString name = QStringLiteral("Schollix");
        // Measured with the same font that paints the text; otherwise the line would sit off
        // centre.
        const double x = (320 - textWidth(name, font)) / 2;
        paintRichText(painter, name, font, QPointF(x, 72), goldFill(30, 72), QColor(70, 34, 0), 3.0);
        const QFont small = titleFont(13, QFont::DemiBold);
        const QString motto = QStringLiteral("Gold sammeln, bevor das Feld überläuft");
        // drawText takes the painter's font and pen, unlike paintRichText, which gets its font and
        // colours as arguments.
        painter.setFont(small);
        painter.setPen(QColor(206, 212, 255));
        painter.drawText(QPointF((320 - textWidth(motto, small)) / 2, 96), motto);
        paintSparkle(painter, QPointF(52, 36), 5, 220);
        paintSparkle(painter, QPointF(276, 62), 4, 180);
        paintSparkle(painter, QPointF(236, 20), 3, 150);
    });
    return title.convertToFormat(QImage::Format_RGB888);
}

QImage drawMakerPicture() {
    // The white ground shows around the card and outside its rounded corners.
    const QImage maker = renderSupersampled(QSize(100, 61), 4, Qt::white, [](QPainter& painter) {
        paintCard(painter, QRectF(1, 1, 98, 59), 7, 1.0);
        paintStone(painter, StoneKind::Blue, QPointF(21, 25), 22, 22);
        // Painted after the blue stone because the two overlap, which puts the gold one in front.
        paintStone(painter, StoneKind::Gold, QPointF(29, 35), 16, 16);
        const QFont font = titleFont(27);
        QLinearGradient silver(0, 12, 0, 38);
        silver.setColorAt(0, Qt::white);
        silver.setColorAt(1, QColor(170, 186, 230));
        paintRichText(painter, QStringLiteral("nirq"), font, QPointF(41, 37), silver, QColor(10, 12, 30),
                      1.2);
        QFont small = titleFont(8.5, QFont::DemiBold);
        // Must be set before the width is measured, so that centring takes the spacing into
        // account.
        small.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        painter.setFont(small);
        painter.setPen(QColor(255, 206, 80));
        const QString games = QStringLiteral("SPIELE");
        painter.drawText(QPointF((100 - textWidth(games, small)) / 2, 53), games);
    });
    return maker.convertToFormat(QImage::Format_RGB888);
}

}  // namespace nirq::assetgen
