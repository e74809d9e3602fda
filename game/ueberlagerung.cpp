/*
 * Paints the pause screen, the cell frame and the group preview straight onto the caller's
 * painter. Cell positions come from multiplying column and row by the cell size, the same rule the
 * stones are drawn by, so the overlays line up with them. The frame and the preview restore the
 * painter's state, while the pause screen leaves its font and pen set.
 */
#include "game/ueberlagerung.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "game/effekttext.h"

namespace nirq {

namespace {

const QColor Schattenrot(255, 0, 0);
const QColor Weiss(255, 255, 255);
const QColor Dunkel(24, 24, 24);
const QColor Rahmengelb(255, 220, 0);

constexpr int PausePunkte = 26;    // as large as the level banner
constexpr int HinweisPunkte = 10;  // the line below it
constexpr int VorschauPunkte = 11;

// A linear search, run four times per cell for the outline, so that work grows with the square of
// the group size.
bool InGruppe(const std::vector<tZelle>& gruppe, int spalte, int zeile) {
    return std::find(gruppe.begin(), gruppe.end(), tZelle{spalte, zeile}) != gruppe.end();
}

}  // namespace

void ZeichnePause(QPainter& leinwand, QSize flaeche) {
    leinwand.fillRect(QRect(QPoint(0, 0), flaeche), Qt::black);
    const QString pause = QStringLiteral("Pause");
    leinwand.setFont(Effektschrift(PausePunkte, true));
    const QFontMetrics gross = leinwand.fontMetrics();
    const int links = (flaeche.width() - gross.horizontalAdvance(pause)) / 2;
    // Centres the title and then lifts it by half its height, so its lower edge lies near the
    // middle: height 361 and text height 40 give 160 - 20 = 140, ending at 180.
    const int oben = (flaeche.height() - gross.height()) / 2 - gross.height() / 2;
    TextMitUmriss(leinwand, pause,
                  {{QPoint(links + 1, oben + 1), Schattenrot}, {QPoint(links, oben), Weiss}});

    const QString hinweis = QStringLiteral("Weiter mit P oder einem Klick");
    leinwand.setFont(Effektschrift(HinweisPunkte));
    const QFontMetrics klein = leinwand.fontMetrics();
    leinwand.setPen(QColor(200, 200, 200));
    // drawText takes the baseline, hence the added ascent; the extra klein.height() leaves one
    // small line of space below the title.
    leinwand.drawText(QPoint((flaeche.width() - klein.horizontalAdvance(hinweis)) / 2,
                             oben + gross.height() + klein.height() + klein.ascent()),
                      hinweis);
}

void ZeichneZellrahmen(QPainter& leinwand, tZelle zelle) {
    const QRect feld(Zellbreite * zelle.Spalte, Zellhoehe * zelle.Zeile, Zellbreite, Zellhoehe);
    leinwand.save();
    // Without this, drawRect would fill the cell with whatever brush the caller had set and hide
    // the stone.
    leinwand.setBrush(Qt::NoBrush);
    // Outlines cover the pixels from the left and top edge to width - 1 and height - 1.
    leinwand.setPen(QPen(Dunkel, 1));
    leinwand.drawRect(feld.adjusted(0, 0, -1, -1));
    leinwand.drawRect(feld.adjusted(3, 3, -4, -4));
    leinwand.setPen(QPen(Rahmengelb, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A pen of width 2 centred on offset 2 covers pixels 1 and 2, exactly between the dark lines
    // at 0 and 3. The right and bottom sides mirror this.
    leinwand.drawRect(QRectF(feld).adjusted(2, 2, -2, -2));
    leinwand.restore();
}

void ZeichneVorschau(QPainter& leinwand, const tVorschau& vorschau, QSize flaeche) {
    leinwand.save();
    // Each edge of a group cell that has no group cell beside it is part of the outline.
    QVector<QLine> kanten;
    // Edges shared by two group cells are left out: two cells side by side give six lines, not
    // eight. The lines run on the cell's own outermost pixels.
    for (const tZelle& z : vorschau.Gruppe) {
        const int links = Zellbreite * z.Spalte;
        const int oben = Zellhoehe * z.Zeile;
        const int rechts = links + Zellbreite - 1;
        const int unten = oben + Zellhoehe - 1;
        if (!InGruppe(vorschau.Gruppe, z.Spalte - 1, z.Zeile)) {
            kanten.append(QLine(links, oben, links, unten));
        }
        if (!InGruppe(vorschau.Gruppe, z.Spalte + 1, z.Zeile)) {
            kanten.append(QLine(rechts, oben, rechts, unten));
        }
        if (!InGruppe(vorschau.Gruppe, z.Spalte, z.Zeile - 1)) {
            kanten.append(QLine(links, oben, rechts, oben));
        }
        if (!InGruppe(vorschau.Gruppe, z.Spalte, z.Zeile + 1)) {
            kanten.append(QLine(links, unten, rechts, unten));
        }
    }
    // Dark goes first and wider, so the white lines on top keep a dark rim on both sides. The
    // square caps extend the separate lines and close the corners.
    leinwand.setPen(QPen(Dunkel, 4, Qt::SolidLine, Qt::SquareCap));
    leinwand.drawLines(kanten);
    leinwand.setPen(QPen(Weiss, 2, Qt::SolidLine, Qt::SquareCap));
    leinwand.drawLines(kanten);

    const QString punkte =
        vorschau.Punkte > 0 ? QStringLiteral("+%1").arg(vorschau.Punkte) : QString::number(vorschau.Punkte);
    leinwand.setFont(Effektschrift(VorschauPunkte, true));
    const QFontMetrics masse = leinwand.fontMetrics();
    const int breite = masse.horizontalAdvance(punkte);
    const int mitte = Zellbreite * vorschau.Zeiger.Spalte + Zellbreite / 2;
    // Keeps the text 2 pixels away from both sides. std::clamp needs its lower bound not to exceed
    // the upper one, so the area must be at least breite + 4 wide.
    const int links = std::clamp(mitte - breite / 2, 2, flaeche.width() - breite - 2);
    int oben = Zellhoehe * vorschau.Zeiger.Zeile - masse.height() - 2;
    // With cells 29 high, row 1 and a text height of 30 give 29 - 30 - 2 = -3, so the text moves
    // below the cell, to 60.
    if (oben < 0) {
        oben = Zellhoehe * (vorschau.Zeiger.Zeile + 1) + 2;
    }
    TextMitUmriss(leinwand, punkte, {{QPoint(links, oben), vorschau.Punkte > 0 ? Rahmengelb : Weiss}});
    leinwand.restore();
}

}  // namespace nirq
