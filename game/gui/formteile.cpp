#include "game/gui/formteile.h"

#include <QDialog>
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

QFont Schrift(const QString& familie, int pixel, bool fett) {
    QFont schrift(familie);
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
    label->adjustSize();
    return label;
}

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
    initPictures();
    dialog.setWindowTitle(titel);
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
    rahmen.Panel->setGeometry(25, 0, breite - 25, hoehe);
    rahmen.Panel->setTexturbild(QImage(pictures::textur));
    return rahmen;
}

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
