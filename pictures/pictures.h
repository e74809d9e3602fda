#pragma once
// The pictures of both programs, drawn by tools/assetgen at build time and embedded as Qt
// resources. Load them with QImage/QPixmap from the paths below.

#include <QPoint>
#include <QString>

namespace nirq {

// Registers the embedded pictures. Call once before the first load (it is harmless to call it
// again); static programs would otherwise drop the resources at link time.
void initPictures();

namespace pictures {

// The twelve stones, 40 x 40, 24-bit: plain, then the two shrinking frames of a removal.
inline const QString stGold = QStringLiteral(":/pictures/stGold.png");
inline const QString stRot = QStringLiteral(":/pictures/stRot.png");
inline const QString stBlau = QStringLiteral(":/pictures/stBlau.png");
inline const QString stGrau = QStringLiteral(":/pictures/stGrau.png");
inline const QString stGold1 = QStringLiteral(":/pictures/stGold1.png");
inline const QString stRot1 = QStringLiteral(":/pictures/stRot1.png");
inline const QString stBlau1 = QStringLiteral(":/pictures/stBlau1.png");
inline const QString stGrau1 = QStringLiteral(":/pictures/stGrau1.png");
inline const QString stGold2 = QStringLiteral(":/pictures/stGold2.png");
inline const QString stRot2 = QStringLiteral(":/pictures/stRot2.png");
inline const QString stBlau2 = QStringLiteral(":/pictures/stBlau2.png");
inline const QString stGrau2 = QStringLiteral(":/pictures/stGrau2.png");

// The seven-segment digit strip, 251 x 31: eleven cells, all segments unlit, then 0 to 9.
inline const QString ziffern = QStringLiteral(":/pictures/ziffern.png");

// The light grey stone texture of the game's dialogs, 100 x 100, JPEG.
inline const QString textur = QStringLiteral(":/pictures/textur.jpg");

// The pointing hand of the hyperlinks, 32 x 32, two colours on transparent.
inline const QString handcursor = QStringLiteral(":/pictures/handcursor.png");
inline constexpr QPoint handcursorHotSpot{9, 2};

// The glyph of the folder dialog's "new folder" button, 32 x 16, 16 colours on transparent.
inline const QString ordnerbild = QStringLiteral(":/pictures/ordnerbild.png");

// The about box: the game's title picture (320 x 240) and the maker's picture (100 x 61), JPEG.
inline const QString titel = QStringLiteral(":/pictures/titel.jpg");
inline const QString hersteller = QStringLiteral(":/pictures/hersteller.jpg");

// The game's icon, 128 x 128, transparent around; also installed beside the game for launchers.
inline const QString schollix = QStringLiteral(":/pictures/schollix.png");

// The advertising banners of the game's main window, 468 x 60, JPEG.
inline const QString banner1 = QStringLiteral(":/pictures/banner1.jpg");
inline const QString banner2 = QStringLiteral(":/pictures/banner2.jpg");
inline const QString banner3 = QStringLiteral(":/pictures/banner3.jpg");

}  // namespace pictures
}  // namespace nirq
