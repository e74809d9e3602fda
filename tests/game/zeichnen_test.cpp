/*
 * Checks the drawing of stones and boards pixel by pixel on images held in memory. Stones made by
 * Testbilder carry their code and source position in every pixel, so one comparison shows both
 * which picture was copied and from which place in it. The built-in pictures have no such marks
 * and are judged by colour sums and lit area instead. In the stone tests the painter lives in an
 * inner block, so that it has ended before the image is read.
 */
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
    // Columns are 30 pixels apart and rows 29: column 3 starts at 30 * 3 = 90, row 4 at 29 * 4 =
    // 116.
    const int links = 90;
    const int oben = 116;
    // The loops run one pixel past each edge, where black must remain, so a copy that is too large
    // or shifted fails too.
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
        // 0 and 13 lie just outside the stone codes 1 to 12.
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
    // White at first, so the black pixels expected below show that ZeichneSpielfeld paints the
    // background itself.
    bild.fill(Qt::white);
    // The strings fill rows 9 and 10 from column 1 on; the last 4 stands in column 17, the
    // overflow column.
    TSpielfeld feld = Brett({"1.......2", "34......5.......4"});
    ZeichneSpielfeld(bild, feld, bilder);

    // Row 9 over row 10 in column 1: the 4 overhanging rows show the upper stone.
    EXPECT_EQ(bild.pixel(30, 29 * 10), Bildpunkt(1, 5, 3 + 29));
    EXPECT_EQ(bild.pixel(30, 29 * 10 + 3), Bildpunkt(1, 5, 3 + 32));
    // Row 9 starts at y = 261 and is 33 high, so it ends at 293. At 294 the lower stone appears,
    // already in its own row 4.
    EXPECT_EQ(bild.pixel(30, 29 * 10 + 4), Bildpunkt(3, 5, 3 + 4));
    // Neighbouring columns meet without overlap.
    EXPECT_EQ(bild.pixel(59, 29 * 10 + 10), Bildpunkt(3, 34, 13));
    EXPECT_EQ(bild.pixel(60, 29 * 10 + 10), Bildpunkt(4, 5, 13));
    // The bottom row reaches 4 pixels below the board.
    EXPECT_EQ(bild.pixel(270, 29 * 11 + 3), Bildpunkt(5, 5, 35));
    // Row 10 covers y = 290 to 322; 29 * 11 + 4 = 323 is the first line below it.
    EXPECT_EQ(bild.pixel(270, 29 * 11 + 4), qRgb(0, 0, 0));
    // Empty cells, the margins and the overflow column stay black.
    EXPECT_EQ(bild.pixel(90, 29 * 10 + 10), qRgb(0, 0, 0));
    EXPECT_EQ(bild.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(bild.pixel(30 * 17 + 5, 29 * 10 + 5), qRgb(0, 0, 0));
    EXPECT_EQ(bild.pixel(536, 360), qRgb(0, 0, 0));
}

TEST(StandardSteinbilder, GoldRedBlueGreyShrinkingInTheRemovalFrames) {
    const SteinBilder bilder = StandardSteinbilder();
    std::array<int, HoechsterSteincode> flaeche{};
    for (int code = 1; code <= HoechsterSteincode; ++code) {
        const QImage& bild = bilder.Bild[static_cast<std::size_t>(code - 1)];
        ASSERT_EQ(bild.size(), QSize(40, 40)) << "code " << code;
        long rot = 0, gruen = 0, blau = 0;
        int& punkte = flaeche[static_cast<std::size_t>(code - 1)];
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const QRgb p = bild.pixel(x, y);
                // Near-black pixels count as background and enter neither the sums nor the area.
                if (qRed(p) + qGreen(p) + qBlue(p) > 60) {
                    rot += qRed(p);
                    gruen += qGreen(p);
                    blau += qBlue(p);
                    ++punkte;
                }
            }
        }
        ASSERT_GT(punkte, 0) << "code " << code;
        // The four colours repeat every four codes: 2, 6 and 10 all give 2.
        const int farbe = (code - 1) % 4 + 1;
        SCOPED_TRACE(code);
        switch (farbe) {
            case Gold:
                EXPECT_GT(rot, blau * 2);
                EXPECT_GT(gruen, blau * 2);
                break;
            case Rot:
                EXPECT_GT(rot, gruen * 2);
                EXPECT_GT(rot, blau * 2);
                break;
            case Blau:
                EXPECT_GT(blau, rot * 2);
                break;
            case Grau:
                EXPECT_NEAR(static_cast<double>(rot) / blau, 1.0, 0.25);
                break;
        }
    }
    // Compares the three sizes of a colour: for index 0 these are codes 1, 5 and 9, each strictly
    // smaller than the one before.
    for (int farbe = 0; farbe < 4; ++farbe) {
        EXPECT_GT(flaeche[static_cast<std::size_t>(farbe)], flaeche[static_cast<std::size_t>(farbe + 4)]);
        EXPECT_GT(flaeche[static_cast<std::size_t>(farbe + 4)], flaeche[static_cast<std::size_t>(farbe + 8)]);
    }
}

}  // namespace
}  // namespace nirq
