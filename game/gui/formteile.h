#pragma once
// The look the game's windows share: fonts by the pixel heights the forms give them, the
// capsule buttons, and the dialog frame of a rotated caption bar beside a textured panel.

#include <QColor>
#include <QFont>
#include <QString>

class QDialog;
class QFrame;
class QLabel;
class QWidget;

namespace nirq {

class TLabel90;
class TNQButton;
class TTexturpanel;

// A font of the given family and character height in pixels.
QFont Schrift(const QString& familie, int pixel, bool fett = false);
// The forms' default font: "MS Sans Serif", 11 pixels.
QFont Standardschrift(bool fett = false);

// A label at (x, y) in its natural size, transparent over its parent.
QLabel* Beschriftung(QWidget* eltern, const QString& text, int x, int y, const QFont& schrift);

// A sunken line along the bottom of the rectangle, as the dialogs draw above their buttons.
QFrame* Unterstrich(QWidget* eltern, int x, int y, int breite, int hoehe);

// A capsule button in `farbe` with black "Arial" 12-pixel text, at the given place.
TNQButton* Knopf(QWidget* eltern, const QString& text, const QColor& farbe, int x, int y, int breite,
                 int hoehe);

struct tDialograhmen {
    TLabel90* Leiste = nullptr;
    TTexturpanel* Panel = nullptr;
};

// Makes `dialog` a fixed window of the given client size with only a close button and the
// title `titel`, the caption bar down its left edge and the stone texture over the rest; the
// dialog's controls go onto the returned panel.
tDialograhmen Dialograhmen(QDialog& dialog, const QString& titel, const QString& leiste, int breite,
                           int hoehe);

// Centres the window on its screen.
void Zentrieren(QWidget& fenster);

}  // namespace nirq
