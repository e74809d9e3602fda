#pragma once
// The texts drawn over the board: the effects' typeface and text with a dark outline, so that
// white and red type stays readable over stones of any colour.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>

class QPainter;

namespace nirq {

// "Verdana" at a size in points, as it shows on a 96 dpi screen; the pixel size is fixed so
// that every paint device renders the effects alike.
QFont Effektschrift(int punkte, bool fett = false);

// One layer of a text whose top left corner is at `obenLinks`, in the painter's font.
struct tTextlage {
    QPoint ObenLinks;
    QColor Farbe;
};

// Draws the layers in order (a shadow first, the text last), each in its colour and the
// painter's font, after a dark outline one pixel wide around all of them (two from 24 pixels).
void TextMitUmriss(QPainter& leinwand, const QString& text, std::initializer_list<tTextlage> lagen);

}  // namespace nirq
