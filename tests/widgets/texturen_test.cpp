/*
 * Checks what TTexturpanel paints by setting it up, calling renderImage and reading single pixels
 * of the result. Most textures are flat grey, some with one red pixel at the top left, so that the
 * position of each tile can be read from the picture. Each test builds its own panel, so no
 * setting carries over.
 */
#include "widgets/texturen.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace nirq {
namespace {

const QRgb marker = qRgb(255, 0, 0);
const QRgb plain = qRgb(200, 200, 200);

// A plain texture whose top-left pixel is marked, so that every tile's origin shows.
QImage markedTexture(int w, int h) {
    QImage texture(w, h, QImage::Format_RGB32);
    texture.fill(plain);
    texture.setPixel(0, 0, marker);
    return texture;
}

// A set makes the comparison independent of the order in which the tiles are found or listed.
std::set<std::pair<int, int>> markedPixels(const QImage& picture) {
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == marker) {
                found.insert({x, y});
            }
        }
    }
    return found;
}

TEST(TTexturpanel, TilesStepByTheTextureSizeLessOne) {
    TTexturpanel panel;
    panel.resize(429, 302);
    panel.setTexturbild(markedTexture(100, 100));
    std::set<std::pair<int, int>> expected;
    // With a step of 99 the last origins inside 429 x 302 are 396 and 297; the next, 495 and 396,
    // fall outside. That gives 5 x 4 tiles.
    for (const int x : {0, 99, 198, 297, 396}) {
        for (const int y : {0, 99, 198, 297}) {
            expected.insert({x, y});
        }
    }
    EXPECT_EQ(markedPixels(panel.renderImage()), expected);
}

TEST(TTexturpanel, TexturesOnePixelWideOrHighStillFillThePanel) {
    // For a side of 1 the usual step, size less one, would be 0 and never advance. The far corner
    // (59, 49) shows that the tiles still get there.
    for (const QSize size : {QSize(1, 1), QSize(1, 40), QSize(40, 1)}) {
        TTexturpanel panel;
        panel.resize(60, 50);
        QImage texture(size, QImage::Format_RGB32);
        texture.fill(plain);
        panel.setTexturbild(texture);
        const QImage picture = panel.renderImage();
        EXPECT_EQ(picture.pixel(0, 0), plain);
        EXPECT_EQ(picture.pixel(59, 49), plain);
    }
}

TEST(TTexturpanel, TextureIsCopiedWhenSetAndANullPictureKeepsIt) {
    TTexturpanel panel;
    panel.resize(50, 50);
    QImage texture = markedTexture(20, 20);
    panel.setTexturbild(texture);
    // Repainting the caller's image must not reach the panel, or pixel (1, 1) would turn blue.
    texture.fill(Qt::blue);
    panel.setTexturbild(QImage());
    EXPECT_EQ(panel.renderImage().pixel(1, 1), plain);
}

TEST(TTexturpanel, WithoutTextureThePanelIsWhite) {
    TTexturpanel panel;
    panel.resize(50, 40);
    const QImage picture = panel.renderImage();
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(49, 39), qRgb(255, 255, 255));
}

TEST(TTexturpanel, FrameWidthOutsideOneToThirtyReadsBackAsOne) {
    TTexturpanel panel;
    // 1 and 30 are themselves allowed. 31 becomes 1 and is not cut back to 30.
    const std::pair<int, int> cases[] = {{0, 1}, {-3, 1}, {31, 1}, {1, 1}, {7, 7}, {30, 30}};
    for (const auto& [given, stored] : cases) {
        panel.setRanddicke(given);
        EXPECT_EQ(panel.randdicke(), stored) << given;
    }
}

TEST(TTexturpanel, FrameIsCentredOnTheEdge) {
    TTexturpanel panel;
    panel.resize(80, 60);
    panel.setTexturbild(markedTexture(10, 10));
    panel.setRand(true);
    panel.setRandFarbe(Qt::blue);
    const QRgb blue = qRgb(0, 0, 255);

    QImage picture = panel.renderImage();
    EXPECT_EQ(picture.pixel(0, 30), blue);
    EXPECT_EQ(picture.pixel(79, 30), blue);
    EXPECT_EQ(picture.pixel(40, 0), blue);
    EXPECT_EQ(picture.pixel(40, 59), blue);
    // At the initial frame width only the outermost column is blue.
    EXPECT_NE(picture.pixel(1, 30), blue);

    panel.setRanddicke(4);  // half of it inside
    picture = panel.renderImage();
    // Of a width of 4, two columns fall inside on each side: 0 and 1, 78 and 79.
    for (const int x : {0, 1, 78, 79}) {
        EXPECT_EQ(picture.pixel(x, 30), blue) << x;
    }
    EXPECT_NE(picture.pixel(2, 30), blue);
    EXPECT_NE(picture.pixel(76, 30), blue);
}

TEST(TTexturpanel, CaptionIsCentred) {
    TTexturpanel panel;
    panel.resize(200, 60);
    panel.setTexturbild(markedTexture(10, 10));
    panel.setCaption(QStringLiteral("MMMM"));
    const QImage picture = panel.renderImage();
    // Both start beyond the opposite edge, so the first dark pixel sets both. If none is found,
    // right stays -1 and the assertion below stops the test.
    int left = 200, right = -1;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            // The red marker has a grey value of 87 and the plain texture 200, so neither is taken
            // for text.
            if (qGray(picture.pixel(x, y)) < 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0);
    EXPECT_NEAR((left + right) / 2.0, 100, 3);
}

}  // namespace
}  // namespace nirq
