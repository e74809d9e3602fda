#pragma once
// The look the game's windows share: fonts by the pixel heights the forms give them, the
// capsule buttons, and the dialog frame of a rotated caption bar beside a textured panel.

#include <QColor>
#include <QFont>
#include <QString>
#include <filesystem>

class QDialog;
class QFrame;
class QLabel;
class QWidget;

namespace nirq {

class TLabel90;
class TNQButton;
class TTexturpanel;

// The family that stands in for a family the forms name: Liberation Sans, which has the metrics
// of "Arial", for "Arial" and for "MS Sans Serif", so that texts fit where the forms place them.
// Other families stay as they are.
QString Schriftfamilie(const QString& familie);
// A font of the given family (through Schriftfamilie) and character height in pixels. For "MS
// Sans Serif", which sets its texts narrower than Arial, Liberation Sans runs at 96 % width, so
// that texts take the widths the forms give them.
QFont Schrift(const QString& familie, int pixel, bool fett = false);
// Where the system lacks Liberation Sans, the font files in the folder "fonts" beside the
// program (a package may bring them along) become the application's fonts.
void MitgelieferteSchriftenLaden(const std::filesystem::path& programmordner);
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
