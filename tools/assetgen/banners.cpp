// The three static advertising banners of the game's main window, 468 x 60 each.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "tools/assetgen/drawings.h"
#include "tools/assetgen/painting.h"
#include "tools/assetgen/stones.h"

namespace nirq::assetgen {
namespace {

// What sets one banner apart from the others. The layout is fixed in the paint functions, so a
// longer text is not given more room.
struct BannerText {
    QString headline;
    QString line;
    QString button;
    QColor top, bottom;  // background gradient
    QColor accent;       // the button
    StoneKind emblem;
};

// Any number other than 1 and 2 gives the third banner, so no input is rejected.
BannerText bannerText(int number) {
    switch (number) {
        case 1:
            return {QStringLiteral("Schollix-Vollversion"),
                    QStringLiteral("Mit dem Bestellassistenten im Hilfe-Menü"),
                    QStringLiteral("Bestellen!"),
                    QColor(150, 16, 24),
                    QColor(70, 0, 8),
                    QColor(255, 196, 40),
                    StoneKind::Gold};
        case 2:
            return {QStringLiteral("Mehr Spiele von nirq"),
                    QStringLiteral("Neue Spiele für lange Abende"),
                    QStringLiteral("Ansehen"),
                    QColor(24, 70, 170),
                    QColor(6, 20, 70),
                    QColor(120, 220, 255),
                    StoneKind::Blue};
        default:
            return {QStringLiteral("Eigene Setup-Pakete?"),
                    QStringLiteral("Der nirq-Installer macht es leicht"),
                    QStringLiteral("Mehr dazu"),
                    QColor(40, 120, 60),
                    QColor(8, 44, 20),
                    QColor(190, 255, 120),
                    StoneKind::Grey};
    }
}

void paintBackground(QPainter& painter, const BannerText& text) {
    QLinearGradient background(0, 0, 0, 60);
    background.setColorAt(0, text.top);
    background.setColorAt(1, text.bottom);
    painter.fillRect(QRectF(0, 0, 468, 60), background);
    // Diagonal light stripes give the banner some movement.
    painter.setPen(Qt::NoPen);
    // Alpha 14 of 255 leaves the gradient visible through the stripes.
    painter.setBrush(QColor(255, 255, 255, 14));
    // Each stripe is 16 wide and leans 30 to the right over the full height. Starting left of the
    // banner lets the stripe at x = -22 enter through the left edge; the last one, at 434, runs
    // out over the right.
    for (double x = -60; x < 468; x += 38) {
        painter.drawPolygon(QPolygonF{{x, 60}, {x + 16, 60}, {x + 46, 0}, {x + 30, 0}});
    }
    // The stripes' brush must go first, or drawRect would fill the whole banner with it as well as
    // outlining it.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
    // The half-pixel inset centres the 1 pixel pen on the outermost pixels. On the bare edge, half
    // the line would be cut off.
    painter.drawRect(QRectF(0.5, 0.5, 467, 59));
}

void paintButton(QPainter& painter, const BannerText& text) {
    // Leaves 12 pixels free at the right and 16 above and below.
    const QRectF button(360, 16, 96, 28);
    QLinearGradient face(button.topLeft(), button.bottomLeft());
    face.setColorAt(0, shade(text.accent, 0.45));
    face.setColorAt(0.5, text.accent);
    face.setColorAt(1, shade(text.accent, -0.25));
    painter.setPen(QPen(shade(text.accent, -0.6), 1.2));
    painter.setBrush(face);
    // A radius of 14, half the height of 28, makes the ends full semicircles.
    painter.drawRoundedRect(button, 14, 14);
    const QFont font = titleFont(14);
    painter.setFont(font);
    painter.setPen(shade(text.accent, -0.8));
    painter.drawText(button, Qt::AlignCenter, text.button);
}

}  // namespace

QImage drawBanner(int number) {
    const BannerText text = bannerText(number);
    // The painting order matters: the background fills the whole area and would cover anything
    // drawn before it. The coordinates are those of the 468 x 60 banner.
    const QImage banner = renderSupersampled(QSize(468, 60), 2, Qt::black, [&](QPainter& painter) {
        paintBackground(painter, text);
        paintStone(painter, text.emblem, QPointF(34, 30), 38, 36);
        paintRichText(painter, text.headline, titleFont(24), QPointF(66, 31), QBrush(Qt::white),
                      shade(text.bottom, -0.5), 2.0);
        painter.setFont(titleFont(13, QFont::DemiBold));
        painter.setPen(shade(text.accent, 0.55));
        // The point is the left end of the text's baseline, not its top corner.
        painter.drawText(QPointF(68, 50), text.line);
        paintButton(painter, text);
    });
    // This format has no alpha channel.
    return banner.convertToFormat(QImage::Format_RGB888);
}

}  // namespace nirq::assetgen
