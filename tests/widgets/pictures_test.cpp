/*
 * Loads the game's pictures through the paths in the pictures namespace and checks their sizes,
 * colours and outlines pixel by pixel. The suite calls initPictures once before its first test;
 * after that each test loads what it needs and shares no state with the others. Helpers turn a
 * picture into something comparable: a bounding rectangle for the stones, a count of bright pixels
 * for the digit cells. Comparing a pixel with qRgb also demands full opacity, since qRgb sets
 * alpha to 255.
 */
#include "pictures/pictures.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <utility>

namespace nirq {
namespace {

// The smallest rectangle holding every pixel that is not black.
QRect stoneBounds(const QImage& picture) {
    // Starts as a null rectangle, which the union with the first pixel found replaces. An
    // all-black picture returns it still null, and QRect::contains answers false for that.
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != qRgb(0, 0, 0)) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

struct StoneFrames {
    const QString& plain;
    const QString& first;
    const QString& second;
};

class PicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initPictures(); }
};

TEST_F(PicturesTest, StonesAreOpaque40By40AndShrinkFrameByFrame) {
    using namespace pictures;
    const StoneFrames stones[] = {{stGold, stGold1, stGold2},
                                  {stRot, stRot1, stRot2},
                                  {stBlau, stBlau1, stBlau2},
                                  {stGrau, stGrau1, stGrau2}};
    for (const StoneFrames& stone : stones) {
        SCOPED_TRACE(stone.plain.toStdString());
        QRect previous;
        for (const QString* path : {&stone.plain, &stone.first, &stone.second}) {
            const QImage picture(*path);
            ASSERT_FALSE(picture.isNull()) << path->toStdString();
            EXPECT_EQ(picture.size(), QSize(40, 40));
            EXPECT_FALSE(picture.hasAlphaChannel());
            // The rectangle below spans columns 5 to 33 and rows 7 to 34, so every pixel outside
            // it must be black.
            const QRect bounds = stoneBounds(picture);
            // The board shows the part from (5, 3) of 30 x 33 pixels; rows 3 to 6 lie under the
            // stone above, column 34 and row 35 keep stones apart.
            EXPECT_TRUE(QRect(5, 7, 29, 28).contains(bounds)) << path->toStdString();
            // The plain stone has nothing to be compared with. Each later frame must lie within
            // the one before and be both narrower and lower: after 29 x 28, at most 28 x 27.
            if (!previous.isNull()) {
                EXPECT_TRUE(previous.contains(bounds));
                EXPECT_LT(bounds.width(), previous.width());
                EXPECT_LT(bounds.height(), previous.height());
            }
            previous = bounds;
        }
    }
}

TEST_F(PicturesTest, PlainStonesFillTheirTile) {
    for (const QString& path : {pictures::stGold, pictures::stRot, pictures::stBlau, pictures::stGrau}) {
        // Equality asks more than the containment above: some pixel that is not black must touch
        // each of the four sides.
        EXPECT_EQ(stoneBounds(QImage(path)), QRect(5, 7, 29, 28)) << path.toStdString();
    }
}

TEST_F(PicturesTest, EveryPictureLoadsInItsSize) {
    using namespace pictures;
    const std::pair<const QString&, QSize> expected[] = {
        {ziffern, {251, 31}}, {textur, {100, 100}},    {handcursor, {32, 32}}, {ordnerbild, {32, 16}},
        {titel, {320, 240}},  {hersteller, {100, 61}}, {banner1, {468, 60}},   {banner2, {468, 60}},
        {banner3, {468, 60}}, {schollix, {128, 128}},
    };
    for (const auto& [path, size] : expected) {
        const QImage picture(path);
        // A picture that fails to load has size 0 x 0, so this catches a missing one too.
        EXPECT_EQ(picture.size(), size) << path.toStdString();
    }
}

// The lit colour (220, 255, 110) passes, while the unlit grey (87, 87, 87) fails on green. An edge
// pixel blended halfway to black, about (110, 128, 55), does not count either.
bool isLit(QRgb pixel) {
    return qGreen(pixel) > 200 && qRed(pixel) > 150 && qBlue(pixel) < 160;
}

int litPixelsInCell(const QImage& strip, int left) {
    int lit = 0;
    for (int y = 0; y < strip.height(); ++y) {
        // 22 is the smallest distance between two cell edges in the test below (46 to 68), so the
        // count never takes in a neighbour's pixels.
        for (int x = left; x < left + 22; ++x) {
            lit += isLit(strip.pixel(x, y));
        }
    }
    return lit;
}

TEST_F(PicturesTest, DigitStripHasElevenCellsOnBlackWithBlackEdges) {
    const QImage strip(pictures::ziffern);
    ASSERT_EQ(strip.size(), QSize(251, 31));
    EXPECT_FALSE(strip.hasAlphaChannel());
    // Multiples of 251 / 11 rounded: cell 2 begins at 45.64, so 46, and cell 3 at 68.45, so 68.
    const int lefts[11] = {0, 23, 46, 68, 91, 114, 137, 160, 183, 205, 228};
    int lit[11];
    for (int cell = 0; cell < 11; ++cell) {
        SCOPED_TRACE(cell);
        // Black at the cell's first two columns and its bottom row: the colour that overlapping
        // digits let through, taken from each cell's bottom-left pixel.
        for (int y = 0; y < 31; ++y) {
            EXPECT_EQ(strip.pixel(lefts[cell], y), qRgb(0, 0, 0));
            EXPECT_EQ(strip.pixel(lefts[cell] + 1, y), qRgb(0, 0, 0));
        }
        for (int x = lefts[cell]; x < lefts[cell] + 22; ++x) {
            EXPECT_EQ(strip.pixel(x, 30), qRgb(0, 0, 0));
        }
        lit[cell] = litPixelsInCell(strip, lefts[cell]);
    }
    EXPECT_EQ(lit[0], 0);  // the blank place: every segment unlit
    // Cell 9 shows 8 (all seven segments), cell 2 shows 1 (two segments).
    for (int cell = 1; cell < 11; ++cell) {
        EXPECT_GT(lit[cell], 0) << cell;
        // The limits are inclusive because the loop also compares cells 9 and 2 with themselves.
        EXPECT_LE(lit[cell], lit[9]) << cell;
        EXPECT_GE(lit[cell], lit[2]) << cell;
    }
    // The colours themselves, in the middle of the middle segment of 8 and of the blank place.
    EXPECT_EQ(strip.pixel(lefts[9] + 11, 15), qRgb(220, 255, 110));
    EXPECT_EQ(strip.pixel(lefts[0] + 11, 15), qRgb(87, 87, 87));
}

TEST_F(PicturesTest, TextureIsLightGreyAndSeamlessAtItsTilingStep) {
    const QImage texture(pictures::textur);
    ASSERT_FALSE(texture.isNull()) << "the JPEG image plugin is missing";
    double sum = 0;
    int seamDifference = 0;
    for (int i = 0; i < 100; ++i) {
        for (int j = 0; j < 100; ++j) {
            const QColor colour = texture.pixelColor(i, j);
            EXPECT_LT(colour.saturation(), 40);
            sum += colour.value();
        }
        // The dialogs tile with a step of 99: column 99 meets column 0 of the next tile.
        seamDifference =
            std::max({seamDifference, std::abs(qGray(texture.pixel(99, i)) - qGray(texture.pixel(0, i))),
                      std::abs(qGray(texture.pixel(i, 99)) - qGray(texture.pixel(i, 0)))});
    }
    // 10000 is the 100 x 100 pixels read above.
    const double mean = sum / 10000;
    EXPECT_GT(mean, 180);
    EXPECT_LT(mean, 235);
    EXPECT_LE(seamDifference, 12);
}

TEST_F(PicturesTest, HandCursorIsTwoColouredWithItsFingertipAtTheHotSpot) {
    const QImage cursor = QImage(pictures::handcursor).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(cursor.pixel(pictures::handcursorHotSpot), qRgb(0, 0, 0));
    // With nothing drawn directly above it, the hot spot lies on the outline's upper edge.
    EXPECT_EQ(qAlpha(cursor.pixel(pictures::handcursorHotSpot.x(), pictures::handcursorHotSpot.y() - 1)), 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = cursor.pixel(x, y);
            // Half-transparent black fails here, as only alpha 0 or a fully opaque black or white
            // is accepted.
            EXPECT_TRUE(qAlpha(pixel) == 0 || pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255))
                << x << "," << y;
        }
    }
}

TEST_F(PicturesTest, FolderGlyphUsesOnlyTheSixteenColours) {
    const QImage glyph = QImage(pictures::ordnerbild).convertToFormat(QImage::Format_ARGB32);
    // The entries carry no alpha, so the pixel's alpha byte is masked off before the lookup.
    const QList<QRgb> palette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                 0x008080, 0xc0c0c0, 0x808080, 0xff0000, 0x00ff00, 0xffff00,
                                 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff};
    int opaque = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            const QRgb pixel = glyph.pixel(x, y);
            if (qAlpha(pixel) == 0) {
                continue;
            }
            ++opaque;
            EXPECT_EQ(qAlpha(pixel), 255);
            EXPECT_TRUE(palette.contains(pixel & 0xffffff)) << x << "," << y;
        }
    }
    // Without this an entirely transparent glyph would pass, since the loop skips such pixels.
    EXPECT_GT(opaque, 100);
}

}  // namespace
}  // namespace nirq
