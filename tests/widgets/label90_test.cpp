/*
 * Draws the bar into an image, without showing it, and compares single pixels with levels worked
 * out by hand. Most tests read the right-hand column of a bar with a blank caption, where the
 * background is undisturbed by text. They pin down the gradient's bands, the cases that stay flat,
 * the width that follows the font and the direction of the text. The settings come before
 * renderImage, since the picture is drawn from them.
 */
#include "widgets/label90.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nirq {
namespace {

// A bar on a screen of a chosen colour depth.
class BarOnScreen : public TLabel90 {
public:
    explicit BarOnScreen(int bitsPerPixel) : bitsPerPixel_(bitsPerPixel) {}

protected:
    // Stands in for the depth of the real screen, so that the few-colours case can be tested on
    // any machine.
    int screenBitsPerPixel() const override { return bitsPerPixel_; }

private:
    int bitsPerPixel_;
};

// A grey bar of the given height whose caption leaves the right column untouched.
QImage greyBar(TLabel90& bar, int height) {
    // A blank and not an empty string, because an empty caption is replaced by the object name
    // when the bar is drawn.
    bar.setCaption(QStringLiteral(" "));
    bar.resize(bar.width(), height);
    return bar.renderImage();
}

QRgb grey(int level) {
    return qRgb(level, level, level);
}

TEST(TLabel90, TallBarHas64BandsFromBgColorTowardsBlack) {
    TLabel90 bar;
    const QImage picture = greyBar(bar, 522);
    ASSERT_EQ(picture.height(), 522);
    const int x = picture.width() - 1;
    // 64 bands of 522 / 64 = 8.156 pixels: band k covers rows round(8.156 k) to round(8.156 (k + 1)) - 1.
    struct Band {
        int number, level;
    };
    // A band is 128 / 64 = 2 levels darker than the one above it: band 32 has 128 - 64 = 64 and
    // the last one 128 - 126 = 2. Band 32 covers the rows from 261 to 268.
    for (const Band band : {Band{0, 128}, Band{32, 64}, Band{63, 2}}) {
        const int top = int(std::nearbyint(522.0 / 64 * band.number));
        const int bottom = int(std::nearbyint(522.0 / 64 * (band.number + 1)));
        for (int y = top; y < bottom; ++y) {
            EXPECT_EQ(picture.pixel(x, y), grey(band.level)) << "band " << band.number << " row " << y;
        }
    }
    EXPECT_EQ(picture.pixel(x, 7), grey(128));  // band 0 is rows 0 to 7
    EXPECT_EQ(picture.pixel(x, 8), grey(126));
}

// At 3 rows a band, 150 pixels have room for 50 bands instead of 64, so the steps get larger: 128
// / 50 = 2.56 levels. Band 1 is 125.44, rounded to 125, and band 49 is 2.56, rounded to 3.
TEST(TLabel90, BarOf150PixelsHas50BandsOfThreeRows) {
    TLabel90 bar;
    const QImage picture = greyBar(bar, 150);
    const int x = picture.width() - 1;
    for (int band = 0; band < 50; ++band) {
        const int level = int(std::nearbyint(128 - band * 128.0 / 50));
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(picture.pixel(x, band * 3 + row), grey(level)) << band;
        }
    }
}

// The bottom row tells the two cases apart: with a gradient it would be down to level 3, while a
// flat background still has 128 there.
TEST(TLabel90, FlatBackgroundWithoutGradientOrOnAFewColourScreen) {
    BarOnScreen eightBits(8);
    const QImage fewColours = greyBar(eightBits, 150);
    EXPECT_EQ(fewColours.pixel(fewColours.width() - 1, 149), grey(128));

    TLabel90 bar;
    bar.setAniniation(false);
    const QImage flat = greyBar(bar, 150);
    EXPECT_EQ(flat.pixel(flat.width() - 1, 149), grey(128));
}

TEST(TLabel90, WidthFollowsTheFontsPointSize) {
    TLabel90 bar;
    // The requested 25 pixels give way to the 24 of the default font. Below, a new font changes
    // the width without another resize.
    bar.resize(25, 300);
    EXPECT_EQ(bar.width(), 24);  // "Arial" 24 points

    QFont pixels(QStringLiteral("Arial"));
    pixels.setPixelSize(32);  // 24 points at 96 pixels per inch
    bar.setFont(pixels);
    EXPECT_EQ(bar.width(), 24);

    QFont small(QStringLiteral("Arial"));
    small.setPointSize(12);
    bar.setFont(small);
    EXPECT_EQ(bar.width(), 12);
}

TEST(TLabel90, TextRunsUpwardsFromTheBottomInFontColour) {
    TLabel90 bar;
    bar.resize(bar.width(), 300);
    bar.setCaption(QStringLiteral("IIIIIIIIII"));
    bar.setAniniation(false);
    bar.setFontColor(Qt::white);
    const QImage picture = bar.renderImage();
    // The first and last rows holding pure white; -1 means none was found, which the ASSERT below
    // catches before the comparisons. Blended edge pixels are not counted.
    int whiteTop = -1, whiteBottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == qRgb(255, 255, 255)) {
                whiteBottom = y;
                if (whiteTop < 0) {
                    whiteTop = y;
                }
            }
        }
    }
    ASSERT_GE(whiteTop, 0);
    EXPECT_GT(whiteBottom, 280);  // starts at the bottom edge
    EXPECT_GT(whiteTop, 150);     // and ends well below the top
}

TEST(TLabel90, EmptyCaptionShowsTheObjectName) {
    TLabel90 bar;
    bar.setObjectName(QStringLiteral("Label901"));
    // Drawing is what puts the name into the caption, so it has to come before the caption is
    // read.
    bar.renderImage();
    EXPECT_EQ(bar.caption(), QStringLiteral("Label901"));
}

TEST(TLabel90, ShortBarKeepsItsEarlierPicture) {
    TLabel90 bar;
    bar.setCaption(QStringLiteral(" "));
    bar.resize(bar.width(), 2);
    const QImage picture = bar.renderImage();  // no bands below 3 pixels: white as at first
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace nirq
