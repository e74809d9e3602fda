#include "game/sequenzen.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "game/effekttext.h"
#include "game/spiel.h"

namespace nirq {

namespace {

const QColor Rot(255, 0, 0);
const QColor Weiss(255, 255, 255);

// A line from `von` towards `bis` without its end point, the way the screen's line drawing
// works; the corner lines of a stone frame are diagonals, so one step back is one pixel.
void LinieOhneEndpunkt(QPainter& leinwand, QPoint von, QPoint bis) {
    const QPoint schritt((bis.x() > von.x()) - (bis.x() < von.x()),
                         (bis.y() > von.y()) - (bis.y() < von.y()));
    if (schritt.isNull()) {
        return;
    }
    leinwand.drawLine(von, bis - schritt);
}

void ZeichnePunkteanzeige(QPainter& leinwand, const tSequenz& s) {
    leinwand.setFont(Effektschrift(3 * s.Schritt + 6));
    const QString text = QString::number(s.Zahl);
    const QFontMetrics masse = leinwand.fontMetrics();
    TextMitUmriss(leinwand, text,
                  {{QPoint(s.X - masse.horizontalAdvance(text) / 2, s.Y - masse.height() / 2), Weiss}});
}

void ZeichneSteinrahmen(QPainter& leinwand, const tSequenz& s) {
    const int links = Zellbreite * s.X;
    const int oben = Zellhoehe * s.Y;
    const int rechts = links + Zellbreite;
    const int unten = oben + Zellhoehe;
    const int innen = s.Schritt;
    const int aussen = 3 * s.Schritt;
    leinwand.setPen(Weiss);
    leinwand.setBrush(Qt::NoBrush);
    // Outlines from (x1, y1) to (x2, y2) cover the pixels x1 .. x2 - 1 and y1 .. y2 - 1.
    auto umriss = [&](int abstand) {
        leinwand.drawRect(QRect(links - abstand, oben - abstand, Zellbreite + 2 * abstand - 1,
                                Zellhoehe + 2 * abstand - 1));
    };
    umriss(innen);
    umriss(aussen);
    LinieOhneEndpunkt(leinwand, {links - innen, oben - innen}, {links - aussen, oben - aussen});
    LinieOhneEndpunkt(leinwand, {rechts + innen, oben - innen}, {rechts + aussen, oben - aussen});
    LinieOhneEndpunkt(leinwand, {rechts + innen, unten + innen}, {rechts + aussen, unten + aussen});
    LinieOhneEndpunkt(leinwand, {links - innen, unten + innen}, {links - aussen, unten + aussen});
}

// Red shadow one pixel down and right, white text over it, centred on the paint area and moved
// down by `versatz`.
void ZeichneZentriertenText(QPainter& leinwand, const QString& text, int punkte, int versatz, QSize flaeche) {
    leinwand.setFont(Effektschrift(punkte));
    const QFontMetrics masse = leinwand.fontMetrics();
    const int links = (flaeche.width() - masse.horizontalAdvance(text)) / 2;
    const int oben = (flaeche.height() - masse.height()) / 2 + versatz;
    TextMitUmriss(leinwand, text, {{QPoint(links + 1, oben + 1), Rot}, {QPoint(links, oben), Weiss}});
}

}  // namespace

bool SequenzLebt(const tSequenz& sequenz) {
    switch (sequenz.Art) {
        case Punkteanzeige:
            return sequenz.Schritt < 15;
        case Steinrahmen:
            return sequenz.Schritt < 20;
        case Stufenbanner:
            return sequenz.Schritt < 80;
        case Meldungszeile:
            return true;
        default:
            return false;
    }
}

void ZeichneSequenz(QPainter& leinwand, const tSequenz& sequenz, QSize flaeche) {
    switch (sequenz.Art) {
        case Punkteanzeige:
            ZeichnePunkteanzeige(leinwand, sequenz);
            break;
        case Steinrahmen:
            ZeichneSteinrahmen(leinwand, sequenz);
            break;
        case Stufenbanner:
            ZeichneZentriertenText(leinwand, QStringLiteral("Spielstufe komplett!"),
                                   std::min(sequenz.Schritt, 26), 0, flaeche);
            break;
        case Meldungszeile:
            ZeichneZentriertenText(leinwand, sequenz.Text, std::min(sequenz.Schritt, 18), sequenz.Y, flaeche);
            break;
        default:
            break;
    }
}

void TSequenzen::LeinwandSetzen(QImage* bildschirm, const QImage* puffer, std::function<void()> gezeichnet) {
    FBildschirm = bildschirm;
    FPuffer = puffer;
    FGezeichnet = std::move(gezeichnet);
}

void TSequenzen::BannerendeSetzen(std::function<void()> AbkassierenStarten) {
    FAbkassierenStarten = std::move(AbkassierenStarten);
}

void TSequenzen::SequenzHinzufuegen(std::int32_t Art, std::int32_t X, std::int32_t Y, const QString& Text,
                                    std::int32_t Zahl) {
    if (SequenzAnzahl() >= MaxSequenzen) {
        return;
    }
    Sequenzen.push_back(tSequenz{Art, X, Y, Zahl, Text, 1});
    sequenztimerTimer(false);
}

void TSequenzen::SequenzLoeschen(int i) {
    if (i < 1 || i > SequenzAnzahl()) {
        return;
    }
    Sequenzen.erase(Sequenzen.begin() + (i - 1));
}

void TSequenzen::TextSequenzenLoeschen() {
    std::erase_if(Sequenzen, [](const tSequenz& s) { return s.Art == Meldungszeile; });
}

void TSequenzen::sequenztimerTimer(bool mitSender) {
    if (!Sequenzen.empty()) {
        Bild(mitSender);
    }
}

void TSequenzen::PaintBox1Paint() {
    Bild(false);
}

void TSequenzen::Bild(bool mitSender) {
    int endendeBanner = 0;
    {
        QPainter leinwand;
        if (FBildschirm != nullptr && leinwand.begin(FBildschirm)) {
            // The board wipes the previous frame of every effect.
            leinwand.setCompositionMode(QPainter::CompositionMode_Source);
            if (FPuffer != nullptr) {
                leinwand.drawImage(QPoint(0, 0), *FPuffer);
            }
            leinwand.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        std::size_t i = 0;
        while (i < Sequenzen.size()) {
            tSequenz& sequenz = Sequenzen[i];
            if (sequenz.Art < Punkteanzeige || sequenz.Art > Meldungszeile) {
                ++i;  // an unknown kind is passed over
            } else if (SequenzLebt(sequenz)) {
                if (leinwand.isActive()) {
                    ZeichneSequenz(leinwand, sequenz, FBildschirm->size());
                }
                if (mitSender) {
                    ++sequenz.Schritt;
                }
                ++i;
            } else if (mitSender) {
                // Only the timer's own tick ends an effect; the next entry moves into place i.
                endendeBanner += sequenz.Art == Stufenbanner ? 1 : 0;
                Sequenzen.erase(Sequenzen.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;  // time is up but only the timer removes it; it is no longer drawn
            }
        }
    }
    // Called once the frame is finished, so that the game may add effects of its own.
    if (FBildschirm != nullptr && FGezeichnet) {
        FGezeichnet();
    }
    for (; endendeBanner > 0; --endendeBanner) {
        if (FAbkassierenStarten) {
            FAbkassierenStarten();
        }
    }
}

}  // namespace nirq
