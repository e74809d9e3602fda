#include "game/effekttext.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace nirq {

namespace {

const QColor Umrissfarbe(24, 24, 24);

// The outline is the text drawn in the dark colour at every offset within its width around each
// layer: the glyphs come from the font cache, so a frame costs little more than before, and the
// coloured layers keep exactly the shape they had without the outline.
int Umrissbreite(const QFont& schrift) {
    return schrift.pixelSize() >= 24 ? 2 : 1;
}

void TextAusgeben(QPainter& leinwand, QPoint obenLinks, int grundlinie, const QString& text) {
    leinwand.drawText(QPoint(obenLinks.x(), obenLinks.y() + grundlinie), text);
}

}  // namespace

QFont Effektschrift(int punkte, bool fett) {
    QFont schrift(QStringLiteral("Verdana"));
    schrift.setPixelSize(std::max(1, (punkte * 96 + 36) / 72));
    schrift.setBold(fett);
    return schrift;
}

void TextMitUmriss(QPainter& leinwand, const QString& text, std::initializer_list<tTextlage> lagen) {
    const int grundlinie = leinwand.fontMetrics().ascent();
    const int breite = Umrissbreite(leinwand.font());
    leinwand.setPen(Umrissfarbe);
    for (const tTextlage& lage : lagen) {
        for (int dy = -breite; dy <= breite; ++dy) {
            for (int dx = -breite; dx <= breite; ++dx) {
                // A round pen: the corners of the square stay free.
                if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= breite * breite + 1) {
                    TextAusgeben(leinwand, lage.ObenLinks + QPoint(dx, dy), grundlinie, text);
                }
            }
        }
    }
    for (const tTextlage& lage : lagen) {
        leinwand.setPen(lage.Farbe);
        TextAusgeben(leinwand, lage.ObenLinks, grundlinie, text);
    }
}

}  // namespace nirq
