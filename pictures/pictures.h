#pragma once
// The pictures of both programs, drawn by tools/assetgen at build time and embedded as Qt
// resources. Load them with QImage/QPixmap from the paths below.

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

}  // namespace pictures
}  // namespace nirq
