/*
 * Loads the stone pictures once into a table and copies clipped parts of them onto the board
 * image. ZeichneSpielfeld repaints the whole board through ZeichneStein, which can also add a
 * single stone to a picture that already exists.
 */
#include "game/zeichnen.h"

#include <QPainter>
#include <QRect>

#include "game/spiel.h"
#include "pictures/pictures.h"

namespace nirq {

namespace {

// The part of a 40 x 40 stone picture that lands on the board.
constexpr QRect SteinAusschnitt{5, 3, 30, 33};

}  // namespace

SteinBilder StandardSteinbilder() {
    initPictures();
    // The order is the index rule of ZeichneStein, code - 1: gold's first removal frame has code 5
    // and must stand at index 4.
    const std::array<QString, HoechsterSteincode> pfade = {
        pictures::stGold,  pictures::stRot,  pictures::stBlau,  pictures::stGrau,
        pictures::stGold1, pictures::stRot1, pictures::stBlau1, pictures::stGrau1,
        pictures::stGold2, pictures::stRot2, pictures::stBlau2, pictures::stGrau2,
    };
    SteinBilder bilder;
    for (std::size_t i = 0; i < pfade.size(); ++i) {
        // The board's format, so that drawing a stone is a plain copy of pixels.
        bilder.Bild[i] = QImage(pfade[i]).convertToFormat(QImage::Format_RGB32);
    }
    return bilder;
}

void ZeichneStein(QPainter& leinwand, const SteinBilder& bilder, std::int32_t code, int spalte, int zeile) {
    // Also keeps code - 1 inside the array; code 0 would turn into a huge index.
    if (code < 1 || code > HoechsterSteincode) {
        return;
    }
    const QImage& bild = bilder.Bild[static_cast<std::size_t>(code - 1)];
    if (bild.isNull()) {
        return;
    }
    // The painter belongs to the caller, so its mode is put back after the copy.
    const QPainter::CompositionMode vorher = leinwand.compositionMode();
    leinwand.setCompositionMode(QPainter::CompositionMode_Source);
    leinwand.drawImage(QPoint(Zellbreite * spalte, Zellhoehe * zeile), bild, SteinAusschnitt);
    leinwand.setCompositionMode(vorher);
}

void ZeichneSpielfeld(QImage& bitmap, const TSpielfeld& spielfeld, const SteinBilder& bilder) {
    bitmap.fill(Qt::black);
    QPainter leinwand(&bitmap);
    // The overflow column is not drawn, so a stone there stays invisible.
    for (int spalte = TSpielfeld::SichtbareSpalten; spalte >= 1; --spalte) {
        for (int zeile = TSpielfeld::AnzahlZeilen; zeile >= 1; --zeile) {
            ZeichneStein(leinwand, bilder, spielfeld.Stein(spalte, zeile), spalte, zeile);
        }
    }
}

}  // namespace nirq
