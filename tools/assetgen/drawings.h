#pragma once
// The pictures of assetgen besides the stones (stones.h).

#include <QImage>

namespace nirq::assetgen {

// 251 x 31, eleven cells: all segments unlit, then the digits 0 to 9.
QImage drawDigitStrip();

// 100 x 100 light grey stone; it repeats seamlessly with a step of 99 pixels.
QImage drawStoneTexture();

// 32 x 32 pointing hand, black outline on white, transparent around; fingertip at (9, 2).
QImage drawHandCursor();

// 32 x 16 folder with a spark ("new folder"), only colours of the 16-colour palette.
QImage drawFolderGlyph();

// The game's 320 x 240 title picture: a stack of stones under the game's name.
QImage drawTitlePicture();

// The maker's 100 x 61 picture.
QImage drawMakerPicture();

// The game's 128 x 128 icon, transparent around a rounded tile.
QImage drawGameIcon();

// The three 468 x 60 advertising banners, number 1 to 3.
QImage drawBanner(int number);

}  // namespace nirq::assetgen
