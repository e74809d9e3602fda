/*
 * Feeds the display a strip whose cells have one colour each, so that a pixel of the result tells
 * which cell was drawn at which place. Cell 0 is the blank, unlit digit, and cell d + 1 is digit
 * d. displayOf sets up a new display and returns its picture, which most tests then probe near the
 * middle of the places. Other tests cover the size, extreme settings, the game's own strip and the
 * click.
 */
#include "widgets/nqsiebenseg2.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <climits>

#include "pictures/pictures.h"

namespace nirq {
namespace {

// Left edges of the eleven cells of a 251-pixel strip.
constexpr int cellLefts[11] = {0, 23, 46, 68, 91, 114, 137, 160, 183, 205, 228};

// Runs from (20, 255, 100) for cell 0 to (220, 55, 100) for cell 10, so no two cells are alike and
// none is black like the gaps.
QRgb cellColour(int cell) {
    return qRgb(20 + 20 * cell, 255 - 20 * cell, 100);
}

// A 251 x 31 strip like the game's, each cell filled with its own colour from its second to its
// 22nd column and above its bottom row; the rest black.
QImage cellStrip() {
    QImage strip(251, 31, QImage::Format_RGB32);
    strip.fill(Qt::black);
    for (int cell = 0; cell < 11; ++cell) {
        // Row 30 and the first column of the cells stay black. The tests on overlapping and on the
        // bottom row rely on this.
        for (int y = 0; y < 30; ++y) {
            for (int x = 1; x <= 21; ++x) {
                strip.setPixel(cellLefts[cell] + x, y, cellColour(cell));
            }
        }
    }
    return strip;
}

QImage displayOf(int stellen, int overlap, int wert) {
    TNQSiebenSeg2 display;
    display.setZiffernBitmap(cellStrip());
    display.setStellen(stellen);
    display.setOverlap(overlap);
    display.setWert(wert);
    return display.renderImage();
}

// Stricter than looking for digits: a blank place would fail as well, since cell 0 has a colour.
bool allBlack(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != qRgb(0, 0, 0)) {
                return false;
            }
        }
    }
    return true;
}

TEST(TNQSiebenSeg2, FitsItsSizeToStripPlacesAndOverlap) {
    TNQSiebenSeg2 display;
    EXPECT_EQ(display.size(), QSize(120, 22));
    display.setZiffernBitmap(cellStrip());
    struct Case {
        int stellen, overlap;
        QSize size;
    };
    // The widths fit the places' share of the strip less the overlaps between them. Eight places
    // are 8 * 251 / 11 = 182.5, rounded to 183, less 7 * 2, which is 169. The height is one more
    // than the strip's 31. No places, or no strip, leaves the minimum of 20.
    const Case cases[] = {
        {8, 2, {169, 32}}, {2, 0, {46, 32}}, {0, 0, {20, 32}}, {4, 0, {91, 32}}, {25, 0, {570, 32}}};
    for (const Case& c : cases) {
        display.setStellen(c.stellen);
        display.setOverlap(c.overlap);
        EXPECT_EQ(display.size(), c.size) << c.stellen << " places, overlap " << c.overlap;
    }
    TNQSiebenSeg2 empty;
    empty.setZiffernBitmap(QImage());
    EXPECT_EQ(empty.size(), QSize(20, 20));
}

TEST(TNQSiebenSeg2, ZeroShowsBlankPlacesAndALitZeroAtTheRight) {
    const QImage picture = displayOf(8, 2, 0);
    // Places are 23 pixels apart less the overlap of 2, so 21. The 10 added to it lands well
    // inside the cell.
    for (int place = 0; place < 7; ++place) {
        EXPECT_EQ(picture.pixel(place * 21 + 10, 15), cellColour(0)) << place;
    }
    EXPECT_EQ(picture.pixel(7 * 21 + 10, 15), cellColour(1));
}

TEST(TNQSiebenSeg2, PlacesStartEvery21PixelsAndOverlapTransparently) {
    const QImage picture = displayOf(8, 2, 12345678);
    for (int place = 0; place < 8; ++place) {
        // Place 0 shows a 1, which is cell 2, and place 7 shows an 8, which is cell 9.
        const QRgb digit = cellColour(place + 2);  // digit d is cell d + 1
        EXPECT_EQ(picture.pixel(place * 21 + 1, 10), digit) << place;
        // The next place's black first column lets this place's last coloured column show.
        EXPECT_EQ(picture.pixel(place * 21 + 21, 10), digit) << place;
    }
    EXPECT_EQ(picture.pixel(0, 10), qRgb(0, 0, 0));
    // The eighth place starts at 7 * 21 = 147, so its last coloured column, 147 + 21 = 168, is
    // also the last column of the 169 pixel picture.
    EXPECT_EQ(picture.pixel(168, 10), cellColour(9));  // the eighth place is cut at the right edge
    for (int x = 0; x < picture.width(); ++x) {
        EXPECT_EQ(picture.pixel(x, 31), qRgb(0, 0, 0)) << x;  // the bottom row stays black
    }
}

// Two places of 1234 show 1 and 2, cells 2 and 3: a number that is too long loses its end, not its
// beginning. Without an overlap the second place starts at 23.
TEST(TNQSiebenSeg2, LongNumberShowsItsLeadingDigits) {
    const QImage picture = displayOf(2, 0, 1234);
    EXPECT_EQ(picture.width(), 46);
    EXPECT_EQ(picture.pixel(10, 15), cellColour(2));
    EXPECT_EQ(picture.pixel(23 + 10, 15), cellColour(3));
}

// Black means that not even the blank cells are drawn.
TEST(TNQSiebenSeg2, NegativeNumbersAndNoPlacesShowBlack) {
    EXPECT_TRUE(allBlack(displayOf(8, 2, -5)));
    EXPECT_TRUE(allBlack(displayOf(1, 0, -5)));
    EXPECT_TRUE(allBlack(displayOf(0, 0, 7)));
}

TEST(TNQSiebenSeg2, AtMostTwentyPlacesAreDrawn) {
    const QImage picture = displayOf(25, 0, 7);
    // Place 19 is the last one drawn. It is blank, because the 7 belongs to place 24, at the right
    // end. The picture is still 570 wide, so x = 470 lies inside it and shows the background.
    EXPECT_EQ(picture.pixel(19 * 23 + 10, 15), cellColour(0));
    EXPECT_EQ(picture.pixel(20 * 23 + 10, 15), qRgb(0, 0, 0));
}

TEST(TNQSiebenSeg2, ExtremeSettingsNeitherCrashNorOverflow) {
    // Both signs and both ends of int are combined, so that a product or difference of the
    // settings would leave the range of int if it were computed carelessly. The minimum size has
    // to hold in each combination.
    for (const int stellen : {INT_MIN, -1, 21, 1000, INT_MAX}) {
        for (const int overlap : {INT_MIN, -30, 30, INT_MAX}) {
            TNQSiebenSeg2 display;
            display.setZiffernBitmap(cellStrip());
            display.setStellen(stellen);
            display.setOverlap(overlap);
            display.setWert(INT_MIN);
            display.setWert(INT_MAX);
            EXPECT_GE(display.width(), 20);
            EXPECT_GE(display.height(), 20);
        }
    }
}

TEST(TNQSiebenSeg2, GameStripShowsLitAndUnlitSegments) {
    // Has to run before the game's strip is loaded in the next lines.
    initPictures();
    TNQSiebenSeg2 display;
    display.setZiffernBitmap(QImage(pictures::ziffern));
    display.setStellen(2);
    // An 8 lights its middle segment, so the same spot in both places compares an unlit segment
    // with a lit one.
    display.setWert(8);
    const QImage picture = display.renderImage();
    EXPECT_EQ(picture.size(), QSize(46, 32));
    EXPECT_EQ(picture.pixel(11, 15), qRgb(87, 87, 87));          // the blank place's middle segment
    EXPECT_EQ(picture.pixel(23 + 11, 15), qRgb(220, 255, 110));  // the 8's
}

TEST(TNQSiebenSeg2, ClickEmitsClicked) {
    TNQSiebenSeg2 display;
    display.show();
    QSignalSpy clicks(&display, &TNQSiebenSeg2::clicked);
    QTest::mouseClick(&display, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

}  // namespace
}  // namespace nirq
