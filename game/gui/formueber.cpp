/*
 * Lays out the about box on the shared dialog frame and shows it modally. The constructor builds
 * everything once; Anzeigen only centres and runs the box, so it can be shown repeatedly. The
 * maker's picture is cut to its rounded card before it goes into a label, and the help button
 * hands over to the function the owner passed in.
 */
#include "game/gui/formueber.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "game/gui/formteile.h"
#include "game/gui/hersteller.h"
#include "pictures/pictures.h"
#include "platform/codepage.h"
#include "platform/handlerguard.h"
#include "widgets/hyperlink.h"
#include "widgets/nqbutton.h"
#include "widgets/texturen.h"

namespace nirq {

namespace {

QLabel* Bild(QWidget* eltern, const QPixmap& inhalt, const QRect& ort) {
    auto* bild = new QLabel(eltern);
    bild->setGeometry(ort);
    bild->setPixmap(inhalt);
    return bild;
}

// The maker's picture is a card with rounded corners on a white ground (a JPEG has no
// transparency): cut along the card, so that the texture shows in the corners.
QPixmap OhneEcken(const QImage& karte) {
    constexpr qreal Eckenradius = 7.5;
    QImage ausgeschnitten(karte.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the corners that the card does not cover must be
    // cleared first.
    ausgeschnitten.fill(Qt::transparent);
    QPainter maler(&ausgeschnitten);
    maler.setRenderHint(QPainter::Antialiasing);
    maler.setPen(Qt::NoPen);
    // The picture serves as the brush, whose pattern starts at the image's origin, so each pixel
    // lands where it was and the rounded rectangle decides only which ones are drawn.
    maler.setBrush(QBrush(karte));
    maler.drawRoundedRect(QRectF(karte.rect()).adjusted(0.5, 0.5, -0.5, -0.5), Eckenradius, Eckenradius);
    // The painter has to let go of the image before it is converted.
    maler.end();
    return QPixmap::fromImage(ausgeschnitten);
}

}  // namespace

// `zeigeHilfe` must hold a function: the help button calls it without testing for an empty one.
TformUeber::TformUeber(std::function<void()> zeigeHilfe, QWidget* eltern)
    : QDialog(eltern), FZeigeHilfe(std::move(zeigeHilfe)) {
    const tDialograhmen rahmen =
        Dialograhmen(*this, QStringLiteral("Über..."), QStringLiteral(" Über..."), 531, 395);
    QWidget* panel = rahmen.Panel;
    Beschriftung(panel, QStringLiteral("Schollix 1.0"), 16, 8,
                 Schrift(QStringLiteral("MS Sans Serif"), 16, true));
    Beschriftung(panel, QStringLiteral("15.2.2004"), 16, 32, Standardschrift());

    // Created before the picture, so that the picture lies on top. The frame starts 8 pixels left
    // of and above it (84 and 92, 40 and 48) and ends 9 pixels beyond it on the right and below.
    auto* rand = new QFrame(panel);
    rand->setFrameStyle(QFrame::Box | QFrame::Sunken);
    rand->setGeometry(84, 40, 337, 257);
    Bild(panel, QPixmap(pictures::titel), QRect(92, 48, 320, 240));

    Beschriftung(panel, QStringLiteral("Ein Spiel von"), 416, 312, Standardschrift());
    Bild(panel, OhneEcken(QImage(pictures::hersteller)), QRect(400, 328, 100, 61));
    Beschriftung(panel, QStringLiteral("Neueste Version und weitere Spiele:"), 8, 336, Standardschrift(true));

    HyperLink1 = new THyperLink(ansiToQString(HerstellerAdresse), panel);
    HyperLink1->setURL(std::string(HerstellerAdresse));
    QFont linkSchrift = Standardschrift(true);
    linkSchrift.setUnderline(true);
    HyperLink1->setFont(linkSchrift);
    HyperLink1->adjustSize();
    HyperLink1->move(216, 336);

    // Ends at x = 393, just short of the maker's picture at 400.
    Unterstrich(panel, 8, 344, 385, 10);
    NQButton1 = Knopf(panel, QStringLiteral("Schließen"), QColor(0, 255, 0), 8, 363, 120, 22);
    NQButton1->setDefault(true);
    NQButton1->setCancel(true);
    NQButton2 = Knopf(panel, QStringLiteral("Hilfe"), QColor(255, 255, 0), 136, 363, 89, 22);
    connect(NQButton1, &TNQButton::clicked, this, guarded([this] { accept(); }));
    connect(NQButton2, &TNQButton::clicked, this, guarded([this] { FZeigeHilfe(); }));
    // The link above takes the focus too; Enter closes the box as before.
    NQButton1->setFocus();
}

void TformUeber::Anzeigen() {
    Zentrieren(*this);
    execDialog(*this);
}

}  // namespace nirq
