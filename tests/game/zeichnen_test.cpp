#include "game/zeichnen.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "brett.h"
#include "game/spiel.h"
#include "testbilder.h"

namespace nirq {
namespace {

using test::Bildpunkt;
using test::Brett;
using test::Testbilder;

QImage Schwarz() {
    QImage bild(Spielflaeche, QImage::Format_RGB32);
    bild.fill(Qt::black);
    return bild;
}

TEST(ZeichneStein, CopiesThe30By33PixelsFrom5And3OfThePicture) {
    const SteinBilder bilder = Testbilder();
    QImage bild = Schwarz();
    {
        QPainter leinwand(&bild);
        ZeichneStein(leinwand, bilder, 7, 3, 4);
    }
    const int links = 90;
    const int oben = 116;
    for (int dy = -1; dy <= 33; ++dy) {
        for (int dx = -1; dx <= 30; ++dx) {
            const bool innen = dx >= 0 && dx < 30 && dy >= 0 && dy < 33;
            const QRgb erwartet = innen ? Bildpunkt(7, 5 + dx, 3 + dy) : qRgb(0, 0, 0);
            ASSERT_EQ(bild.pixel(links + dx, oben + dy), erwartet) << dx << ", " << dy;
        }
    }
}

TEST(ZeichneStein, DrawsNothingForEmptyAndUnknownCodes) {
    const SteinBilder bilder = Testbilder();
    QImage bild = Schwarz();
    {
        QPainter leinwand(&bild);
        for (int code : {0, 13, -1, 1000}) {
            ZeichneStein(leinwand, bilder, code, 5, 5);
        }
        ZeichneStein(leinwand, SteinBilder{}, Gold, 5, 5);  // missing picture
    }
    EXPECT_EQ(bild, Schwarz());
}

TEST(ZeichneSpielfeld, BlackBoardWithUpperStonesOverlappingLowerOnes) {
    const SteinBilder bilder = Testbilder();
    QImage bild(Spielflaeche, QImage::Format_RGB32);
    bild.fill(Qt::white);
    TSpielfeld feld = Brett({"1.......2", "34......5.......4"});
    ZeichneSpielfeld(bild, feld, bilder);

    // Row 9 over row 10 in column 1: the 4 overhanging rows show the upper stone.
    EXPECT_EQ(bild.pixel(30, 29 * 10), Bildpunkt(1, 5, 3 + 29));
    EXPECT_EQ(bild.pixel(30, 29 * 10 + 3), Bildpunkt(1, 5, 3 + 32));
    EXPECT_EQ(bild.pixel(30, 29 * 10 + 4), Bildpunkt(3, 5, 3 + 4));
    // Neighbouring columns meet without overlap.
    EXPECT_EQ(bild.pixel(59, 29 * 10 + 10), Bildpunkt(3, 34, 13));
    EXPECT_EQ(bild.pixel(60, 29 * 10 + 10), Bildpunkt(4, 5, 13));
    // The bottom row reaches 4 pixels below the board.
    EXPECT_EQ(bild.pixel(270, 29 * 11 + 3), Bildpunkt(5, 5, 35));
    EXPECT_EQ(bild.pixel(270, 29 * 11 + 4), qRgb(0, 0, 0));
    // Empty cells, the margins and the overflow column stay black.
    EXPECT_EQ(bild.pixel(90, 29 * 10 + 10), qRgb(0, 0, 0));
    EXPECT_EQ(bild.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(bild.pixel(30 * 17 + 5, 29 * 10 + 5), qRgb(0, 0, 0));
    EXPECT_EQ(bild.pixel(536, 360), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace nirq
