/*
 * Supplies the fonts, small controls and dialog frame from which the dialogs are put together.
 * Fonts made here go through Schrift, which swaps the family by way of Schriftfamilie. A dialog
 * calls Dialograhmen first and then places its controls on the returned panel, whose coordinates
 * start 25 pixels right of the dialog's edge. The widgets belong to their Qt parent, so callers
 * never delete them.
 */
#include "game/gui/formteile.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>

#include "pictures/pictures.h"
#include "widgets/label90.h"
#include "widgets/nqbutton.h"
#include "widgets/texturen.h"

namespace nirq {

namespace {

constexpr int SchmalerStrich = 96;  // percent of the normal width

}  // namespace

QString Schriftfamilie(const QString& familie) {
    if (familie == QStringLiteral("Arial") || familie == QStringLiteral("MS Sans Serif")) {
        return QStringLiteral("Liberation Sans");
    }
    return familie;
}

// Needs a running QGuiApplication, as the font database does. The folder is read at most once per
// run, since geladen is set before the loop. A missing folder sets fehler instead of throwing and
// gives an empty range, so the loop does nothing.
void MitgelieferteSchriftenLaden(const std::filesystem::path& programmordner) {
    static bool geladen = false;
    if (geladen || QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"))) {
        return;
    }
    geladen = true;
    std::error_code fehler;
    for (const auto& eintrag : std::filesystem::directory_iterator(programmordner / "fonts", fehler)) {
        if (eintrag.path().extension() == ".ttf") {
            QFontDatabase::addApplicationFont(QString::fromStdString(eintrag.path().string()));
        }
    }
}

QFont Schrift(const QString& familie, int pixel, bool fett) {
    QFont schrift(Schriftfamilie(familie));
    // Tests the requested family, not the font's: after the mapping, "Arial" and "MS Sans Serif"
    // are both Liberation Sans and could no longer be told apart.
    if (familie == QStringLiteral("MS Sans Serif")) {
        // The forms' bitmap font runs 3 to 4 % narrower than Arial's metrics.
        schrift.setStretch(SchmalerStrich);
    }
    schrift.setPixelSize(pixel);
    schrift.setBold(fett);
    return schrift;
}

QFont Standardschrift(bool fett) {
    return Schrift(QStringLiteral("MS Sans Serif"), 11, fett);
}

QLabel* Beschriftung(QWidget* eltern, const QString& text, int x, int y, const QFont& schrift) {
    auto* label = new QLabel(text, eltern);
    label->setFont(schrift);
    label->setAutoFillBackground(false);
    label->move(x, y);
    // Must follow setFont, because the natural size depends on the font.
    label->adjustSize();
    return label;
}

// With y = 200 and hoehe = 10 the line covers the two pixel rows 208 and 209.
QFrame* Unterstrich(QWidget* eltern, int x, int y, int breite, int hoehe) {
    auto* linie = new QFrame(eltern);
    linie->setFrameShape(QFrame::HLine);
    linie->setFrameShadow(QFrame::Sunken);
    // The line lies on the bottom edge of the rectangle.
    linie->setGeometry(x, y + hoehe - 2, breite, 2);
    return linie;
}

TNQButton* Knopf(QWidget* eltern, const QString& text, const QColor& farbe, int x, int y, int breite,
                 int hoehe) {
    auto* knopf = new TNQButton(eltern);
    knopf->setGeometry(x, y, breite, hoehe);
    knopf->setNewStyle(true);
    knopf->setSchatten(false);
    knopf->setColor(farbe);
    knopf->setFontColor(Qt::black);
    knopf->setFont(Schrift(QStringLiteral("Arial"), 12));
    knopf->setCaption(text);
    return knopf;
}

tDialograhmen Dialograhmen(QDialog& dialog, const QString& titel, const QString& leiste, int breite,
                           int hoehe) {
    // Comes before any picture is used: the texture below, and also those TformUeber loads after
    // this call without an initPictures of its own.
    initPictures();
    dialog.setWindowTitle(titel);
    // CustomizeWindowHint switches off the default decorations, leaving those listed.
    // setWindowFlags hides a visible widget, so this belongs before the first showing.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setFixedSize(breite, hoehe);
    dialog.setFont(Standardschrift());

    tDialograhmen rahmen;
    rahmen.Leiste = new TLabel90(&dialog);
    rahmen.Leiste->setFont(Schrift(QStringLiteral("Arial"), 32));
    rahmen.Leiste->setGeometry(0, 0, 25, hoehe);
    rahmen.Leiste->setCaption(leiste);

    rahmen.Panel = new TTexturpanel(&dialog);
    // The panel takes what the bar leaves: in a dialog 400 wide it is 375 wide, and a control at x
    // = 16 on it sits at x = 41 in the dialog.
    rahmen.Panel->setGeometry(25, 0, breite - 25, hoehe);
    rahmen.Panel->setTexturbild(QImage(pictures::textur));
    return rahmen;
}

// Centres the frame including its title bar, within the part of the screen that panels and
// taskbars leave free. Without any screen the window stays where it is.
void Zentrieren(QWidget& fenster) {
    const QScreen* bildschirm = fenster.screen() ? fenster.screen() : QGuiApplication::primaryScreen();
    if (bildschirm == nullptr) {
        return;
    }
    QRect rahmen = fenster.frameGeometry();
    rahmen.moveCenter(bildschirm->availableGeometry().center());
    fenster.move(rahmen.topLeft());
}

}  // namespace nirq
