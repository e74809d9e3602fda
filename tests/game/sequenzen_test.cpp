/*
 * Drives a list of timed screen effects with hand-made ticks and judges them by the pixels they
 * leave on an image. An effect is drawn at step 1 as soon as it is added; a timer call with true
 * advances the list and one with false only redraws it. The helpers here find the area covered by
 * white, red or dark pixels, so the tests compare positions and sizes with small tolerances and
 * don't depend on exact glyph shapes. Lifetimes are checked at their last tick and the one after
 * it, since an effect stays in the list until the tick that ends it.
 */
#include "game/sequenzen.h"

#include <gtest/gtest.h>

#include <QRect>

#include "game/zeichnen.h"

namespace nirq {
namespace {

// Dark enough that neither IstWeiss nor IstRot accepts it, so whatever they find was drawn by an
// effect.
const QRgb Brettfarbe = qRgb(0, 0, 64);

bool IstWeiss(QRgb p) {
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
}
bool IstRot(QRgb p) {
    return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
}

// The smallest rectangle around every pixel of the image that passes `passt`.
template <typename Pruefung>
QRect Umriss(const QImage& bild, Pruefung passt) {
    // Starts as a null rectangle, and uniting that with a pixel gives just the pixel. If nothing
    // passes the test, the result equals QRect(), which several tests compare with.
    QRect umriss;
    for (int y = 0; y < bild.height(); ++y) {
        for (int x = 0; x < bild.width(); ++x) {
            if (passt(bild.pixel(x, y))) {
                umriss |= QRect(x, y, 1, 1);
            }
        }
    }
    return umriss;
}

// A list of effects that draws onto a screen image over a plain blue board.
struct Effekte {
    QImage puffer{Spielflaeche, QImage::Format_RGB32};
    QImage bildschirm{Spielflaeche, QImage::Format_RGB32};
    TSequenzen sequenzen;
    int bilder = 0;
    int bannerenden = 0;

    // The screen starts green and the board blue, so a test can tell an untouched screen from one
    // that got the board. Both callbacks capture this, so an Effekte must stay where it was built
    // and not be copied.
    Effekte() {
        puffer.fill(Brettfarbe);
        bildschirm.fill(Qt::green);
        sequenzen.LeinwandSetzen(&bildschirm, &puffer, [this] { ++bilder; });
        sequenzen.BannerendeSetzen([this] { ++bannerenden; });
    }

    void Ticks(int anzahl) {
        for (int i = 0; i < anzahl; ++i) {
            sequenzen.sequenztimerTimer(true);
        }
    }

    // The frame of every effect at its current step, without advancing.
    QImage Bild() {
        // Counts as a drawn frame too: it goes through the same drawing as a tick, so bilder may
        // rise. The returned image keeps its pixels when later ticks draw on the screen.
        sequenzen.sequenztimerTimer(false);
        return bildschirm;
    }
};

TEST(Sequenzen, ScorePopUpGrowsAroundItsCentreAndEndsAtTheFifteenthStep) {
    Effekte e;
    e.sequenzen.SequenzHinzufuegen(Punkteanzeige, 200, 150, {}, 40);
    EXPECT_EQ(e.bilder, 1) << "an added effect shows at once";
    const QRect klein = Umriss(e.bildschirm, IstWeiss);
    ASSERT_FALSE(klein.isEmpty());
    EXPECT_NEAR(klein.center().x(), 200, 2);
    EXPECT_NEAR(klein.center().y(), 150, 4);

    // Adding put the effect at step 1, so 13 ticks bring it to step 14. One more tick leaves it in
    // the list, and the 15th removes it and draws the bare board over its last picture.
    e.Ticks(13);
    EXPECT_EQ(e.sequenzen.Sequenz(1).Schritt, 14);
    const QRect gross = Umriss(e.Bild(), IstWeiss);
    EXPECT_NEAR(gross.center().x(), 200, 3);
    EXPECT_NEAR(gross.center().y(), 150, 6);
    // 9 points at step 1, 48 points at step 14.
    EXPECT_NEAR(static_cast<double>(gross.height()) / klein.height(), 48.0 / 9.0, 0.8);

    e.Ticks(1);
    EXPECT_EQ(e.sequenzen.SequenzAnzahl(), 1);
    e.Ticks(1);
    EXPECT_EQ(e.sequenzen.SequenzAnzahl(), 0) << "gone at the 15th frame step";
    EXPECT_EQ(Umriss(e.bildschirm, [](QRgb p) { return p != Brettfarbe; }), QRect())
        << "the last step wipes the pop-up with the board";
}

TEST(Sequenzen, RedrawsWithoutSenderNeverAdvanceOrEndAnything) {
    Effekte e;
    e.sequenzen.SequenzHinzufuegen(Stufenbanner, 0, 0, {}, 0);
    for (int i = 0; i < 300; ++i) {
        e.sequenzen.sequenztimerTimer(false);
    }
    EXPECT_EQ(e.sequenzen.SequenzAnzahl(), 1);
    EXPECT_EQ(e.sequenzen.Sequenz(1).Schritt, 1);

    // 79 ticks take the banner from step 1 to step 80, where it is over but still listed. Only the
    // 80th tick removes it and reports the end, exactly once.
    e.Ticks(79);
    EXPECT_EQ(e.sequenzen.SequenzAnzahl(), 1) << "the banner lasts 79 frames";
    // Its time is up, but a redraw neither ends it nor shows it.
    EXPECT_EQ(Umriss(e.Bild(), IstWeiss), QRect());
    EXPECT_EQ(e.sequenzen.SequenzAnzahl(), 1);
    EXPECT_EQ(e.bannerenden, 0);

    e.Ticks(1);
    EXPECT_EQ(e.sequenzen.SequenzAnzahl(), 0);
    EXPECT_EQ(e.bannerenden, 1) << "the end of the banner starts the bonus";
}

TEST(Sequenzen, EffectsEndingTogetherLeaveTheOthersInOrder) {
    Effekte e;
    // The pop-ups stand at positions 1 and 3 and end on the same tick. Removing the first shifts
    // the later ones down, so a loop that went on with the old index would skip an entry or remove
    // the wrong one.
    e.sequenzen.SequenzHinzufuegen(Punkteanzeige, 100, 100, {}, 40);
    e.sequenzen.SequenzHinzufuegen(Meldungszeile, 0, -20, QStringLiteral("erste"), 0);
    e.sequenzen.SequenzHinzufuegen(Punkteanzeige, 300, 100, {}, 80);
    e.sequenzen.SequenzHinzufuegen(Steinrahmen, 4, 4, {}, 0);
    e.sequenzen.SequenzHinzufuegen(Meldungszeile, 0, 20, QStringLiteral("zweite"), 0);
    e.Ticks(14);
    EXPECT_EQ(e.sequenzen.SequenzAnzahl(), 5);
    e.Ticks(1);
    ASSERT_EQ(e.sequenzen.SequenzAnzahl(), 3);
    EXPECT_EQ(e.sequenzen.Sequenz(1).Text, QStringLiteral("erste"));
    EXPECT_EQ(e.sequenzen.Sequenz(2).Art, Steinrahmen);
    EXPECT_EQ(e.sequenzen.Sequenz(3).Text, QStringLiteral("zweite"));
    // 15 + 5 = 20 ticks in all, the one on which the stone frame leaves the list.
    e.Ticks(5);
    ASSERT_EQ(e.sequenzen.SequenzAnzahl(), 2) << "the stone frame lasts 19 frames";
    e.Ticks(1000);
    EXPECT_EQ(e.sequenzen.SequenzAnzahl(), 2) << "message lines stay until removed";
}

TEST(Sequenzen, ListOperationsKeepTheOrder) {
    TSequenzen s;  // no screen: effects still advance
    // Kind 4 is the message line, so TextSequenzenLoeschen removes the second and fourth entries
    // and leaves 1, 2, 3.
    for (int art : {1, 4, 2, 4, 3}) {
        s.SequenzHinzufuegen(art, art, 0, {}, 0);
    }
    s.TextSequenzenLoeschen();
    ASSERT_EQ(s.SequenzAnzahl(), 3);
    EXPECT_EQ(std::vector<int>({s.Sequenz(1).Art, s.Sequenz(2).Art, s.Sequenz(3).Art}),
              std::vector<int>({1, 2, 3}));
    // Positions count from 1. Removing position 2 leaves kinds 1 and 3; positions 0 and 3 are then
    // outside the list of two and must change nothing.
    s.SequenzLoeschen(2);
    s.SequenzLoeschen(0);
    s.SequenzLoeschen(3);
    ASSERT_EQ(s.SequenzAnzahl(), 2);
    EXPECT_EQ(s.Sequenz(2).Art, 3);
    s.Leeren();
    EXPECT_EQ(s.SequenzAnzahl(), 0);
}

TEST(Sequenzen, TheHundredAndFirstEffectIsDropped) {
    Effekte e;
    for (int i = 0; i < TSequenzen::MaxSequenzen; ++i) {
        e.sequenzen.SequenzHinzufuegen(Meldungszeile, 0, i, QStringLiteral("x"), 0);
    }
    // The list is full, so the new effect is ignored and no older one makes way for it.
    e.sequenzen.SequenzHinzufuegen(Punkteanzeige, 10, 10, {}, 5);
    EXPECT_EQ(e.sequenzen.SequenzAnzahl(), 100);
    EXPECT_EQ(e.sequenzen.Sequenz(100).Art, Meldungszeile);
}

TEST(Sequenzen, UnknownKindsArePassedOver) {
    Effekte e;
    // An unknown kind keeps its place in the list but never advances, ends or draws. The screen
    // still loses its green, because the board is drawn while the list is not empty.
    e.sequenzen.SequenzHinzufuegen(7, 5, 5, QStringLiteral("?"), 99);
    e.Ticks(500);
    ASSERT_EQ(e.sequenzen.SequenzAnzahl(), 1);
    EXPECT_EQ(e.sequenzen.Sequenz(1).Schritt, 1);
    EXPECT_EQ(Umriss(e.bildschirm, [](QRgb p) { return p != Brettfarbe; }), QRect());
}

TEST(Sequenzen, EmptyListDrawsNothing) {
    Effekte e;
    e.Ticks(3);
    e.sequenzen.sequenztimerTimer(false);
    // With an empty list neither a tick nor a redraw touches the screen or calls back, so the
    // green stays. Painting is different: PaintBox1Paint has to show the board even then.
    EXPECT_EQ(e.bilder, 0);
    EXPECT_EQ(e.bildschirm.pixel(10, 10), QColor(Qt::green).rgb());
}

TEST(Sequenzen, PaintShowsTheBoardAlsoWithoutEffects) {
    Effekte e;
    e.sequenzen.PaintBox1Paint();
    EXPECT_EQ(e.bildschirm, e.puffer);
    EXPECT_EQ(e.bilder, 1);
    e.sequenzen.SequenzHinzufuegen(Punkteanzeige, 100, 100, {}, 40);
    e.sequenzen.PaintBox1Paint();
    EXPECT_FALSE(Umriss(e.bildschirm, IstWeiss).isEmpty());
    EXPECT_EQ(e.sequenzen.Sequenz(1).Schritt, 1);
}

TEST(Sequenzen, StoneFrameSurroundsTheCellWithTwoRectangles) {
    Effekte e;
    e.sequenzen.SequenzHinzufuegen(Steinrahmen, 5, 4, {}, 0);
    e.Ticks(1);  // step 2: rectangles 2 and 6 pixels outside the cell (150, 116) .. (180, 145)
    const QImage bild = e.Bild();
    auto weiss = [&](int x, int y) { return IstWeiss(bild.pixel(x, y)); };
    // Left and top edges lie the full distance outside the cell, 150 - 2 = 148 and 116 - 2 = 114.
    // Right and bottom edges end one pixel earlier, at 180 + 2 - 1 = 181 and 145 + 2 - 1 = 146.
    // The outer rectangle follows the same rule with 6, giving 144, 110, 185 and 150.
    EXPECT_TRUE(weiss(148, 114));
    EXPECT_TRUE(weiss(181, 114));
    EXPECT_TRUE(weiss(148, 146));
    EXPECT_TRUE(weiss(165, 114));
    EXPECT_FALSE(weiss(182, 120));
    EXPECT_FALSE(weiss(147, 120));
    EXPECT_TRUE(weiss(144, 110));
    EXPECT_TRUE(weiss(185, 150));
    EXPECT_TRUE(weiss(146, 112)) << "corner line";
    EXPECT_FALSE(weiss(165, 130)) << "the cell itself is not covered";
    EXPECT_EQ(Umriss(bild, IstWeiss), QRect(QPoint(144, 110), QPoint(185, 150)));
}

TEST(Sequenzen, MessageLinesStandFortyPixelsApartCentredOnTheBoard) {
    const QString text = QStringLiteral("um in den n\u00e4chsten Level zu gelangen");
    QRect umrisse[2];
    for (int i = 0; i < 2; ++i) {
        Effekte e;
        e.sequenzen.SequenzHinzufuegen(Meldungszeile, 0, i == 0 ? -20 : 20, text, 0);
        // The size in points follows the step: 17 ticks reach step 18 and 18 points. Another 20
        // ticks must not change the outline.
        e.Ticks(17);
        umrisse[i] = Umriss(e.Bild(), IstWeiss);
        e.Ticks(20);
        EXPECT_EQ(Umriss(e.Bild(), IstWeiss), umrisse[i]) << "18 points is the final size";
        EXPECT_FALSE(Umriss(e.bildschirm, IstRot).isEmpty()) << "red shadow";
    }
    EXPECT_EQ(umrisse[1].top() - umrisse[0].top(), 40);
    EXPECT_EQ(umrisse[0].left(), umrisse[1].left());
    EXPECT_NEAR(umrisse[0].center().x(), Spielflaeche.width() / 2, 2);
    // The first line is shifted 20 pixels up, so adding 20 to its centre gives the middle of the
    // board.
    EXPECT_NEAR(umrisse[0].center().y() + 20, Spielflaeche.height() / 2, 4);
}

TEST(Sequenzen, TextsHaveADarkOutlineThatKeepsTheirPlaceAndSize) {
    // The white type as it stands over the dark board, and its outline over a white board,
    // where white type alone would vanish.
    QRect text[2];
    // Index 0 is the pop-up and index 1 the message, in both arrays.
    QRect umriss[2];
    for (int weiss = 0; weiss < 2; ++weiss) {
        Effekte e;
        e.puffer.fill(weiss == 1 ? qRgb(255, 255, 255) : Brettfarbe);
        e.sequenzen.SequenzHinzufuegen(Meldungszeile, 0, 0, QStringLiteral("Spiel beendet!"), 0);
        e.sequenzen.SequenzHinzufuegen(Punkteanzeige, 100, 60, {}, 1000);
        e.Ticks(10);
        const QImage bild = e.Bild();
        const QRect oben(0, 0, Spielflaeche.width(), 120);  // the pop-up; the message is below
        const QRect unten(0, 120, Spielflaeche.width(), Spielflaeche.height() - 120);
        // The blue board has a grey value of 10 and would count as dark itself, so the outline is
        // measured only over white. A pure red has 87 and stays out of the measurement.
        const auto dunkel = [](QRgb p) { return qGray(p) < 60; };
        if (weiss == 0) {
            text[0] = Umriss(bild.copy(oben), IstWeiss);
            text[1] = Umriss(bild.copy(unten), IstWeiss);
        } else {
            umriss[0] = Umriss(bild.copy(oben), dunkel);
            umriss[1] = Umriss(bild.copy(unten), dunkel);
        }
    }
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(text[i].isEmpty()) << i;
        EXPECT_TRUE(umriss[i].contains(text[i])) << i;
        // Up to 6 pixels in total, or 3 on each side, may come from the outline.
        EXPECT_LE(umriss[i].width() - text[i].width(), 6) << i;
        EXPECT_LE(umriss[i].height() - text[i].height(), 6) << i;
    }
}

TEST(Sequenzen, BannerGrowsToTwentySixPointsCentred) {
    Effekte e;
    e.sequenzen.SequenzHinzufuegen(Stufenbanner, 0, 0, {}, 0);
    // 25 ticks reach step 26 and with it the final 26 points. The 30 that follow lead to step 56,
    // well before the banner ends.
    e.Ticks(25);
    const QRect bei26 = Umriss(e.Bild(), IstWeiss);
    e.Ticks(30);
    EXPECT_EQ(Umriss(e.Bild(), IstWeiss), bei26);
    EXPECT_NEAR(bei26.center().x(), Spielflaeche.width() / 2, 2);
    EXPECT_NEAR(bei26.center().y(), Spielflaeche.height() / 2, 4);
    EXPECT_GT(bei26.width(), 250) << "\"Spielstufe komplett!\" at 26 points";
}

}  // namespace
}  // namespace nirq
