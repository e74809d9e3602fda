#pragma once
// Rendering the board into an off-screen image. The stones come from twelve 40 x 40 pictures:
// gold, red, blue and grey, each also in the two shrinking frames of a removal.

#include <QImage>
#include <QSize>
#include <array>
#include <cstdint>

#include "game/spielfeld.h"

class QPainter;

namespace nirq {

// Size of the board's paint area and of the off-screen image `Puffer` behind it.
inline constexpr QSize Spielflaeche{537, 361};

struct SteinBilder {
    // Indexed by stone code - 1: stGold, stRot, stBlau, stGrau, stGold1 .. stGrau1, stGold2 ..
    // stGrau2. A null picture draws nothing.
    std::array<QImage, HoechsterSteincode> Bild;
};

// The twelve stone pictures of the game, from the program's embedded pictures.
SteinBilder StandardSteinbilder();

// Draws the stone of `code` at the cell's position: the 30 x 33 pixels from (5, 3) of its
// picture, copied as they are, so that a stone reaches 4 pixels into the cell below. Code 0 and
// codes above 12 draw nothing.
void ZeichneStein(QPainter& leinwand, const SteinBilder& bilder, std::int32_t code, int spalte, int zeile);

// Fills the image black and draws columns 16 down to 1, each from row 10 up to row 1, so that
// the overhang of every stone covers the top of the stone below it.
void ZeichneSpielfeld(QImage& bitmap, const TSpielfeld& spielfeld, const SteinBilder& bilder);

}  // namespace nirq
