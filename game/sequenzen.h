#pragma once
// The short animated overlays over the board: score pop-ups, frames around dropped stones, the
// level banner and message lines. Each frame copies the rendered board onto the screen image
// and draws every live effect over it; the timer's frame step also advances them.

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace nirq {

enum Sequenzart : std::int32_t {
    Punkteanzeige = 1,  // the number Zahl growing at pixel (X, Y)
    Steinrahmen = 2,    // a widening frame around the cell at column X, row Y
    Stufenbanner = 3,   // "Spielstufe komplett!"
    Meldungszeile = 4,  // Text, Y pixels below the board's centre, until removed
};

struct tSequenz {
    std::int32_t Art = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Zahl = 0;
    QString Text;
    std::int32_t Schritt = 1;  // frame counter, 1 when the effect is added
};

// Whether the effect still shows: pop-ups live 14 frames, stone frames 19, the banner 79;
// message lines live until they are removed. Other kinds never show and never end.
bool SequenzLebt(const tSequenz& sequenz);

// Draws one frame of the effect onto a paint area of the given size.
void ZeichneSequenz(QPainter& leinwand, const tSequenz& sequenz, QSize flaeche);

class TSequenzen {
public:
    static constexpr int MaxSequenzen = 100;

    // Frames go onto `bildschirm`, each over a copy of `puffer`, the rendered board; both must
    // outlive their use. `gezeichnet` runs after each frame, so that the window can show it.
    // Without a screen image the effects advance but nothing is drawn.
    void LeinwandSetzen(QImage* bildschirm, const QImage* puffer, std::function<void()> gezeichnet = {});
    // Runs when a level banner ends: the game starts paying the end-of-level bonus.
    void BannerendeSetzen(std::function<void()> AbkassierenStarten);

    // Adds an effect with Schritt 1 and shows it at once. With all 100 entries in use the
    // effect is dropped.
    void SequenzHinzufuegen(std::int32_t Art, std::int32_t X, std::int32_t Y, const QString& Text,
                            std::int32_t Zahl);
    // Removes the entry at position 1..SequenzAnzahl; the later ones move down in order.
    void SequenzLoeschen(int i);
    // Removes every message line, keeping the order of the others.
    void TextSequenzenLoeschen();
    // Removes every effect (a new game).
    void Leeren() { Sequenzen.clear(); }

    // One effect frame. The timer's own tick passes mitSender = true: effects whose time is up
    // are removed (a banner's end starts the bonus) and the others advance by one frame. The
    // game's redraws pass false: the live effects are drawn as they stand, nothing changes.
    void sequenztimerTimer(bool mitSender);
    // Shows the board anew: copies the rendered board onto the screen image and draws the live
    // effects over it without advancing them; unlike a frame step it also shows a board without
    // effects.
    void PaintBox1Paint();

    int SequenzAnzahl() const { return static_cast<int>(Sequenzen.size()); }
    // The entry at position 1..SequenzAnzahl.
    const tSequenz& Sequenz(int i) const { return Sequenzen.at(static_cast<std::size_t>(i - 1)); }

private:
    void Bild(bool mitSender);

    std::vector<tSequenz> Sequenzen;
    QImage* FBildschirm = nullptr;
    const QImage* FPuffer = nullptr;
    std::function<void()> FGezeichnet;
    std::function<void()> FAbkassierenStarten;
};

}  // namespace nirq
