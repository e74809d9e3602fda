#include "game/zeichnen.h"

#include <QPainter>
#include <QRect>

#include "game/spiel.h"

namespace nirq {

namespace {

// The part of a 40 x 40 stone picture that lands on the board.
constexpr QRect SteinAusschnitt{5, 3, 30, 33};

}  // namespace

void ZeichneStein(QPainter& leinwand, const SteinBilder& bilder, std::int32_t code, int spalte, int zeile) {
    if (code < 1 || code > HoechsterSteincode) {
        return;
    }
    const QImage& bild = bilder.Bild[static_cast<std::size_t>(code - 1)];
    if (bild.isNull()) {
        return;
    }
    const QPainter::CompositionMode vorher = leinwand.compositionMode();
    leinwand.setCompositionMode(QPainter::CompositionMode_Source);
    leinwand.drawImage(QPoint(Zellbreite * spalte, Zellhoehe * zeile), bild, SteinAusschnitt);
    leinwand.setCompositionMode(vorher);
}

void ZeichneSpielfeld(QImage& bitmap, const TSpielfeld& spielfeld, const SteinBilder& bilder) {
    bitmap.fill(Qt::black);
    QPainter leinwand(&bitmap);
    for (int spalte = TSpielfeld::SichtbareSpalten; spalte >= 1; --spalte) {
        for (int zeile = TSpielfeld::AnzahlZeilen; zeile >= 1; --zeile) {
            ZeichneStein(leinwand, bilder, spielfeld.Stein(spalte, zeile), spalte, zeile);
        }
    }
}

}  // namespace nirq
