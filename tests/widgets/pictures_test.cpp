#include "pictures/pictures.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

namespace nirq {
namespace {

// The smallest rectangle holding every pixel that is not black.
QRect stoneBounds(const QImage& picture) {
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
            const QRect bounds = stoneBounds(picture);
            // The board shows the part from (5, 3) of 30 x 33 pixels; rows 3 to 6 lie under the
            // stone above, column 34 and row 35 keep stones apart.
            EXPECT_TRUE(QRect(5, 7, 29, 28).contains(bounds)) << path->toStdString();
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
        EXPECT_EQ(stoneBounds(QImage(path)), QRect(5, 7, 29, 28)) << path.toStdString();
    }
}

}  // namespace
}  // namespace nirq
