/*
 * Drives a whole TSpielablauf through its event handlers, as a window would, and checks what it
 * does to the window, the board and the score table. The fixture builds the game around a
 * FakeFenster, a recorder for message boxes, a source of chance and a temporary folder. No timer
 * runs by itself: a test calls the tick handlers, and time advances only when the game waits.
 * Events that should strike in the middle of a handler are put into Ereignisse or one of the
 * callbacks of the FakeFenster. The recordings outlive a single game, so a test clears them with
 * Vergessen before the part it measures.
 */
#include "game/spielablauf.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "brett.h"
#include "support/boxrecorder.h"
#include "testbilder.h"

namespace nirq {
namespace {

using test::AlsText;
using test::Brett;

// The window of the game as a recorder: sounds by number, displays, frames shown, a clock that
// moves only while the game waits, and events that "happen" during the next event processing.
class FakeFenster : public Spielfenster {
public:
    // Turns the file name back into the number that SpieleSound takes, which is the index in
    // Sounddateien plus 1. A name that is not in the list is recorded as 0 and so fails the
    // comparison in the test.
    void SoundAbspielen(const std::filesystem::path& datei) override {
        const std::string name = datei.filename().string();
        int nummer = 0;
        for (std::size_t i = 0; i < TSpielablauf::Sounddateien.size(); ++i) {
            if (TSpielablauf::Sounddateien[i] == name) {
                nummer = static_cast<int>(i) + 1;
            }
        }
        EXPECT_EQ(datei.parent_path().filename(), "sounds");
        // The number is recorded before a missing sound throws, so failed attempts appear in
        // Sounds as well.
        Sounds.push_back(nummer);
        if (FehlendeSounds.count(nummer) != 0) {
            throw std::runtime_error("Couldn't open " + name);
        }
    }
    // The map keeps the latest value of each display, the list keeps the order and the repeats;
    // some tests need one, some the other.
    void AnzeigeSetzen(Anzeige anzeige, std::int32_t wert) override {
        Anzeigen[anzeige] = wert;
        Anzeigefolge.push_back(anzeige);
    }
    void BildZeigen() override {
        ++Bilder;
        if (BeimBild) {
            BeimBild();
        }
    }
    void Warten(int millisekunden) override {
        // Unsigned arithmetic lets the clock run past its largest value and start again at 0, as a
        // 32-bit millisecond counter does.
        Uhr += static_cast<std::uint32_t>(millisekunden);
        Gewartet += millisekunden;
    }
    void NachrichtenVerarbeiten() override {
        ++Verarbeitungen;
        // The queue is moved out before anything runs, so an event that adds another one does not
        // disturb the loop, and the new one waits for the next call. The clear is needed because a
        // moved-from vector has no guaranteed content.
        auto jetzt = std::move(Ereignisse);
        Ereignisse.clear();
        for (auto& ereignis : jetzt) {
            ereignis();
        }
    }
    std::uint32_t Millisekunden() override { return Uhr; }
    // BeimNamen runs while the question counts as open, which lets a test close the window from
    // inside the dialog.
    std::string NameErfragen() override {
        ++Namensfragen;
        if (BeimNamen) {
            BeimNamen();
        }
        return Name;
    }
    // Hands out the name without a question, so Namensfragen does not rise. That is how a test
    // tells a result entered silently from one that was asked for.
    std::string Spielername() override { return Name; }
    void HighscoreZeigen() override {
        ++Listen;
        if (BeiDerListe) {
            BeiDerListe();
        }
    }
    void BannerZeigen(int nummer) override { Banner.push_back(nummer); }
    // Only notes the state. The tick handlers can still be called during a pause, which the pause
    // test uses.
    void PauseGeaendert(bool pausiert) override { TimerStehen = pausiert; }

    std::vector<int> Sounds;
    std::set<int> FehlendeSounds;
    std::map<Anzeige, std::int32_t> Anzeigen;
    std::vector<Anzeige> Anzeigefolge;
    int Bilder = 0;
    std::function<void()> BeimBild;
    // The clock wraps after 4096 ms of waiting. Code that measures a pause has to compare
    // differences, not absolute times, to pass that point.
    std::uint32_t Uhr = 0xFFFFF000u;  // close to wrapping around
    int Gewartet = 0;
    int Verarbeitungen = 0;
    std::vector<std::function<void()>> Ereignisse;
    std::string Name = "Spieler";
    int Namensfragen = 0;
    std::function<void()> BeimNamen;
    int Listen = 0;
    std::function<void()> BeiDerListe;
    std::vector<int> Banner;
    bool TimerStehen = false;
};

// Draws the same number every time. With 0 columns come all gold and a random stone always
// drops, as gold, into the first column with room; with 1 columns come all red and no stone
// ever drops.
class Immer : public Zufallsquelle {
public:
    explicit Immer(int wert) : FWert(wert) {}
    // The remainder keeps the fixed number below each bound, for example 1 out of 3 gives 1 but 1
    // out of 1 gives 0.
    int Random(int n) override { return FWert % n; }

private:
    int FWert;
};

// Column k of 1..16 holds `hoehe[k-1]` stones of alternating red and blue, which make no group.
TSpielfeld Saeulen(const std::vector<int>& hoehe) {
    TSpielfeld feld;
    for (std::size_t s = 0; s < hoehe.size(); ++s) {
        for (int z = 0; z < hoehe[s]; ++z) {
            // The colour follows from the sum of column and height above the floor, like a
            // chessboard. The bottom stone is red in column 1 and blue in column 2, so neighbours
            // differ upwards and sideways even when the heights are unequal.
            feld.Feld(static_cast<int>(s) + 1, 10 - z).Stein =
                (static_cast<int>(s) + z) % 2 == 0 ? Rot : Blau;
        }
    }
    return feld;
}

class Spielablauf : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ordner.isValid()); }

    std::filesystem::path Ordner() const { return ordner.path().toStdString(); }

    // Each call builds a new game and destroys the previous one, so a reference from an earlier
    // call must not be used afterwards. FormShow belongs to the start: it reads the score table
    // and fills the first displays.
    TSpielablauf& Spiel(Zufallsquelle& quelle) {
        ablauf =
            std::make_unique<TSpielablauf>(fenster, meldungen, quelle, Ordner(),
                                           THighscoreOrt{Ordner(), Ordner() / "daten"}, test::Testbilder());
        ablauf->FormShow();
        return *ablauf;
    }

    // A game started from the menu, with the displays and sounds of the start forgotten.
    TSpielablauf& LaufendesSpiel(Zufallsquelle& quelle) {
        TSpielablauf& spiel = Spiel(quelle);
        spiel.NeuesSpiel1Click();
        Vergessen();
        return spiel;
    }

    // The clock, the events, the banners and the counters for name questions, lists and event
    // processing are left alone. A test that runs several games has to reset those itself if it
    // checks them.
    void Vergessen() {
        fenster.Sounds.clear();
        fenster.Anzeigen.clear();
        fenster.Anzeigefolge.clear();
        fenster.Bilder = 0;
        fenster.Gewartet = 0;
        meldungen.boxes.clear();
    }

    // Runs the level banner to its end: 79 frames, then the bonus begins.
    void BannerAbwarten(TSpielablauf& spiel) {
        // The state must hold through 79 ticks and change on the 80th. A failed ASSERT in here
        // leaves only this helper, so the calling test carries on.
        for (int i = 1; i <= 79; ++i) {
            spiel.sequenztimerTimer();
            ASSERT_EQ(spiel.Zustand(), Spielzustand::StufeKomplett) << "frame " << i;
        }
        spiel.sequenztimerTimer();
        ASSERT_EQ(spiel.Zustand(), Spielzustand::Abkassieren);
    }

    QTemporaryDir ordner;
    FakeFenster fenster;
    testing::BoxRecorder meldungen;
    TZufall zufall{20040215};
    // Declared last and therefore destroyed first, while the window and the message recorder it
    // works with still exist.
    std::unique_ptr<TSpielablauf> ablauf;
};

TEST_F(Spielablauf, ProgramStartShowsAFullBoardThatCannotBePlayed) {
    TSpielablauf& spiel = Spiel(zufall);
    EXPECT_EQ(spiel.Zustand(), Spielzustand::KeinSpiel);
    EXPECT_FALSE(spiel.Eingabesperre());
    // The score display is not touched at program start; it is first set when a game begins.
    EXPECT_EQ(fenster.Anzeigen,
              (std::map<Anzeige, std::int32_t>{{Anzeige::Spaltenziel, 18}, {Anzeige::Spalten, 2}}));
    ASSERT_EQ(fenster.Banner.size(), 1u);
    EXPECT_EQ(fenster.Banner[0], spiel.Bannernummer());
    for (int s = 1; s <= 16; ++s) {
        EXPECT_FALSE(spiel.Spiel().Spielfeld.SpalteLeer(s)) << "column " << s;
    }
    EXPECT_EQ(spiel.Bildschirm(), spiel.Puffer()) << "the board is shown";
    EXPECT_EQ(spiel.Highscore().Eintrag(1).Name.Text(), "Noname");

    const std::string vorher = AlsText(spiel.Spiel().Spielfeld);
    Vergessen();
    // One click hits a stone and one misses the board, then each timer ticks once. In a running
    // game the miss alone would make a sound.
    spiel.PaintBox1MouseDown(45, 300);
    spiel.PaintBox1MouseDown(5, 5);
    spiel.Timer1Timer();
    spiel.abkassiertimerTimer();
    spiel.sequenztimerTimer();
    EXPECT_EQ(AlsText(spiel.Spiel().Spielfeld), vorher);
    EXPECT_TRUE(fenster.Sounds.empty());
    EXPECT_EQ(spiel.Zustand(), Spielzustand::KeinSpiel);
}

TEST_F(Spielablauf, NewGameAsksOnlyWhileAGameRuns) {
    TSpielablauf& spiel = Spiel(zufall);
    spiel.NeuesSpiel1Click();
    EXPECT_TRUE(meldungen.boxes.empty()) << "no question after program start";
    EXPECT_EQ(spiel.Zustand(), Spielzustand::Laeuft);
    // Program start set two displays and the new game three more, which are the last three in the
    // list.
    EXPECT_EQ(fenster.Anzeigefolge.size(), 5u);
    EXPECT_EQ(std::vector<Anzeige>(fenster.Anzeigefolge.end() - 3, fenster.Anzeigefolge.end()),
              (std::vector<Anzeige>{Anzeige::Spaltenziel, Anzeige::Spalten, Anzeige::Punkte}));
    for (int s = 1; s <= 17; ++s) {
        EXPECT_EQ(spiel.Spiel().Spielfeld.SpalteLeer(s), s > 2) << "column " << s;
    }

    // In every state of a running game the question comes; No leaves the game as it was.
    const testing::RecordedBox frage{
        "Es l\xE4uft bereits ein Spiel. M\xF6"
        "chten Sie es abbrechen und neu starten?",
        "Frage", MessageIcon::Question, MessageButtons::YesNo};
    // Answers No and compares the state, the board and the number of effects with those before the
    // question. It is called once in each state that counts as a running game.
    auto fragen = [&](const char* wo) {
        meldungen.boxes.clear();
        const Spielzustand zustand = spiel.Zustand();
        const std::string brett = AlsText(spiel.Spiel().Spielfeld);
        const int effekte = spiel.Sequenzen().SequenzAnzahl();
        meldungen.yesNoAnswer = MessageAnswer::No;
        spiel.NeuesSpiel1Click();
        EXPECT_EQ(meldungen.boxes, std::vector<testing::RecordedBox>{frage}) << wo;
        EXPECT_EQ(spiel.Zustand(), zustand) << wo;
        EXPECT_EQ(AlsText(spiel.Spiel().Spielfeld), brett) << wo;
        EXPECT_EQ(spiel.Sequenzen().SequenzAnzahl(), effekte) << wo;
    };
    fragen("while a level is played");
    // Level 1 aims at 18 columns, so the next tick ends the level instead of pushing.
    spiel.Spiel().Spalten = 18;
    spiel.Timer1Timer();
    fragen("during the level banner");
    BannerAbwarten(spiel);
    fragen("during the bonus");
    while (spiel.Zustand() == Spielzustand::Abkassieren) {
        spiel.abkassiertimerTimer();
    }
    fragen("while the next level waits for a click");

    meldungen.yesNoAnswer = MessageAnswer::Yes;
    // A score other than 0 makes sure that the later check sees a real reset.
    spiel.Spiel().Punkte = 999;
    spiel.NeuesSpiel1Click();
    EXPECT_EQ(spiel.Zustand(), Spielzustand::Laeuft);
    EXPECT_EQ(spiel.Spiel().Punkte, 0);
    EXPECT_EQ(spiel.Spiel().Level, 1);
    EXPECT_EQ(spiel.Sequenzen().SequenzAnzahl(), 0) << "all running effects vanish";
    EXPECT_FALSE(spiel.Eingabesperre());
}

TEST_F(Spielablauf, QuitAsksOnlyWhileAGameRuns) {
    TSpielablauf& spiel = Spiel(zufall);
    EXPECT_TRUE(spiel.Beenden1Click());
    EXPECT_TRUE(meldungen.boxes.empty());
    spiel.NeuesSpiel1Click();
    meldungen.yesNoAnswer = MessageAnswer::No;
    EXPECT_FALSE(spiel.Beenden1Click());
    meldungen.yesNoAnswer = MessageAnswer::Yes;
    EXPECT_TRUE(spiel.Beenden1Click());
    // Three calls leave two boxes: the first one, made before a game ran, returned true without
    // asking.
    EXPECT_EQ(meldungen.texts(), std::vector<std::string>(2,
                                                          "Es l\xE4uft noch ein Spiel. M\xF6"
                                                          "chten Sie es abbrechen und Schollix beenden?"));
}

TEST_F(Spielablauf, ClicksScoreSoundAndAnimateByWhatTheyHit) {
    // Columns 1 and 2: a gold pair at the bottom, a red pair above it, a blue stone on top.
    struct Fall {
        const char* name;
        int x, y;
        std::vector<int> sounds;
        std::int32_t punkte;
        int effekte;
        int gewartet;
        std::vector<std::string> brettNachher;
    };
    const std::vector<std::string> brett = {"3.", "22", "11"};
    // Starting from 5 points, the gold pair adds 40 and the red pair takes 1. A removed group
    // plays sound 2, gold adds sound 3 and a pop-up, and a miss plays sound 7. A single stone does
    // nothing at all, not even a sound.
    const std::vector<Fall> faelle = {
        {"gold pair", 40, 300, {2, 3}, 45, 1, 210, {"3.", "22"}},
        {"red pair", 40, 270, {2}, 4, 0, 210, {"3.", "11"}},
        {"single stone", 40, 240, {}, 5, 0, 0, brett},
        {"empty cell", 75, 240, {7}, 5, 0, 0, brett},
        {"left of the board", 10, 300, {7}, 5, 0, 0, brett},
    };
    for (const Fall& fall : faelle) {
        TSpielablauf& spiel = LaufendesSpiel(zufall);
        spiel.Spiel().Spielfeld = Brett(brett);
        spiel.Spiel().Punkte = 5;
        spiel.PaintBox1MouseDown(fall.x, fall.y);
        EXPECT_EQ(fenster.Sounds, fall.sounds) << fall.name;
        EXPECT_EQ(spiel.Spiel().Punkte, fall.punkte) << fall.name;
        EXPECT_EQ(spiel.Sequenzen().SequenzAnzahl(), fall.effekte) << fall.name;
        EXPECT_EQ(fenster.Gewartet, fall.gewartet) << fall.name << ": three frames of 70 ms";
        EXPECT_EQ(AlsText(spiel.Spiel().Spielfeld), AlsText(Brett(fall.brettNachher))) << fall.name;
        // Sound 2 comes first exactly in the cases that removed a group. The score display and the
        // visible picture must then be up to date; in the other cases the display must not have
        // been set.
        if (!fall.sounds.empty() && fall.sounds[0] == 2) {
            EXPECT_EQ(fenster.Anzeigen[Anzeige::Punkte], fall.punkte) << fall.name;
            EXPECT_EQ(spiel.Bildschirm().pixel(55, 300), spiel.Puffer().pixel(55, 300)) << fall.name;
        } else {
            EXPECT_EQ(fenster.Anzeigen.count(Anzeige::Punkte), 0u) << fall.name;
        }
    }
    // The gold pair's pop-up shows 40 where the click was.
    TSpielablauf& spiel = LaufendesSpiel(zufall);
    spiel.Spiel().Spielfeld = Brett(brett);
    spiel.PaintBox1MouseDown(40, 300);
    ASSERT_EQ(spiel.Sequenzen().SequenzAnzahl(), 1);
    const tSequenz& popup = spiel.Sequenzen().Sequenz(1);
    // The pop-up stands at the clicked pixel, not at the corner of the cell. X and Zahl are both
    // 40 here, the first from the click and the second from the value of the pair.
    EXPECT_EQ(std::tuple(popup.Art, popup.X, popup.Y, popup.Zahl), std::tuple(1, 40, 300, 40));
}

TEST_F(Spielablauf, PushSlidesTheBoardLocksClicksAndTakesAboutSixTenthsOfASecond) {
    // This source keeps random stones away, so the waiting time and the frames counted below
    // belong to the push alone.
    Immer ohneSteinschlag(1);
    TSpielablauf& spiel = LaufendesSpiel(ohneSteinschlag);
    spiel.Spiel().Spielfeld = Saeulen({10, 10, 10, 0, 10});
    std::vector<bool> gesperrt;
    // Notes at each shown frame whether the board is locked, which the end state alone could not
    // tell.
    fenster.BeimBild = [&] { gesperrt.push_back(spiel.Eingabesperre()); };
    // A click during the push: it reaches the board while the board is still locked.
    fenster.Ereignisse.push_back([&] { spiel.PaintBox1MouseDown(45, 300); });
    spiel.Timer1Timer();
    fenster.BeimBild = nullptr;

    ASSERT_GE(gesperrt.size(), 40u);
    EXPECT_EQ(std::vector<bool>(gesperrt.begin(), gesperrt.begin() + 40), std::vector<bool>(40, true))
        << "the board is locked through the 40 frames of the push";
    EXPECT_FALSE(spiel.Eingabesperre());
    EXPECT_EQ(fenster.Sounds, std::vector<int>{1}) << "the click was dropped without a sound";
    EXPECT_EQ(fenster.Anzeigen[Anzeige::Spalten], 3);
    TSpielfeld erwartet = Saeulen({10, 10, 10, 0, 10});
    // Rebuilds the push by hand: column 3 goes to 4, 2 to 3 and 1 to 2, from right to left so that
    // nothing is overwritten too early. Column 5 stays because column 4 was empty. The new column
    // 1 is red, since each draw of 1 plus 1 gives code 2.
    for (int s = 3; s >= 1; --s) {
        erwartet.SpalteKopieren(s, s + 1);
    }
    for (int z = 1; z <= 10; ++z) {
        erwartet.Feld(1, z).Stein = Rot;
    }
    EXPECT_EQ(AlsText(spiel.Spiel().Spielfeld), AlsText(erwartet)) << "column 4 absorbed the push";
    // The slide takes 30 frames of 10 ms and the drop 7 of 25 ms and 3 of 50 ms, together 625 ms.
    // Later tests use this sum for a push.
    EXPECT_EQ(fenster.Gewartet, 30 * 10 + 7 * 25 + 3 * 50);
    EXPECT_EQ(fenster.Bilder, 30 + 10 + 1) << "the slide, the drop, the whole board";
    EXPECT_EQ(spiel.Bildschirm(), spiel.Puffer());
}

TEST_F(Spielablauf, RandomStoneFallsRowByRowBouncesAndGetsAFrame) {
    Immer nullen(0);
    TSpielablauf& spiel = LaufendesSpiel(nullen);
    // Column 1 empty absorbs the push; column 2 has room for three stones.
    spiel.Spiel().Spielfeld = Saeulen({0, 7, 10, 10});
    spiel.Timer1Timer();
    EXPECT_EQ(fenster.Sounds, (std::vector<int>{1, 4}));
    EXPECT_EQ(spiel.Spiel().Spielfeld.Stein(2, 3), Gold) << "dropped onto the stones of column 2";
    // On top of the push come three rows of 40 ms each and ten bounce steps of 10 ms, 845 ms in
    // all.
    EXPECT_EQ(fenster.Gewartet, 625 + 3 * 40 + 10 * 10);
    ASSERT_EQ(spiel.Sequenzen().SequenzAnzahl(), 1);
    const tSequenz& rahmen = spiel.Sequenzen().Sequenz(1);
    // For this kind of effect X and Y are the column and row of the cell, unlike a pop-up, where
    // they are pixels.
    EXPECT_EQ(std::tuple(rahmen.Art, rahmen.X, rahmen.Y), std::tuple(2, 2, 3));
    EXPECT_EQ(spiel.Bildschirm().pixel(75, 100), spiel.Puffer().pixel(75, 100))
        << "the frame's first picture shows the new stone";
    // Cell (2, 3) begins at pixel (60, 87), so (65, 90) lies 5 to the right and 3 down inside it.
    EXPECT_EQ(spiel.Puffer().pixel(65, 90), test::Bildpunkt(Gold, 5 + 5, 3 + 3));
}

TEST_F(Spielablauf, LevelEndsBannerBonusAndNextLevelByAClick) {
    TSpielablauf& spiel = LaufendesSpiel(zufall);
    // The counters are set to one push before the end of level 2, which avoids playing through the
    // level.
    spiel.Spiel().Level = 2;
    spiel.Spiel().Spaltenziel = 22;
    spiel.Spiel().Spalten = 21;
    spiel.Spiel().Spielfeld = Saeulen({10, 10, 10, 10, 10, 10, 10, 10, 0, 10, 10, 10, 10, 10, 10, 0});
    spiel.Timer1Timer();  // the last push of the level: column 9 absorbs it
    ASSERT_EQ(spiel.Zustand(), Spielzustand::Laeuft);
    // Columns 3 and 9 are the empty ones now. Column 16 is filled, so the bonus will need one more
    // tick after the last payment to find that it is done.
    spiel.Spiel().Spielfeld = Saeulen({10, 10, 0, 10, 10, 10, 10, 10, 0, 10, 10, 10, 10, 10, 10, 10});
    Vergessen();
    const int bannerVorher = spiel.Bannernummer();

    // The push before had already reached the goal of 22, yet the level went on until this tick.
    // That leaves the player one interval for further clicks.
    spiel.Timer1Timer();
    EXPECT_EQ(spiel.Zustand(), Spielzustand::StufeKomplett);
    EXPECT_EQ(fenster.Sounds, std::vector<int>{5});
    EXPECT_NE(spiel.Bannernummer(), bannerVorher) << "the banner always changes";
    EXPECT_EQ(fenster.Banner.back(), spiel.Bannernummer());
    EXPECT_EQ(spiel.Sequenzen().Sequenz(1).Art, Stufenbanner);
    EXPECT_EQ(spiel.Spiel().Spalten, 22) << "no push at the tick that ends the level";

    // Nothing but the banner moves until it ends: ticks and clicks do nothing.
    spiel.Timer1Timer();
    spiel.abkassiertimerTimer();
    spiel.PaintBox1MouseDown(45, 300);
    EXPECT_EQ(fenster.Sounds, std::vector<int>{5});
    BannerAbwarten(spiel);
    EXPECT_EQ(spiel.Sequenzen().SequenzAnzahl(), 0);
    spiel.PaintBox1MouseDown(45, 300);
    EXPECT_EQ(spiel.Zustand(), Spielzustand::Abkassieren) << "a click during the bonus does nothing";

    // Columns 3 and 9 pay 200 each, one per tick, with a pop-up on the column's left edge.
    Vergessen();
    const std::int32_t punkte = spiel.Spiel().Punkte;
    spiel.abkassiertimerTimer();
    spiel.abkassiertimerTimer();
    EXPECT_EQ(fenster.Sounds, (std::vector<int>{3, 3}));
    EXPECT_EQ(spiel.Spiel().Punkte, punkte + 400);
    EXPECT_EQ(fenster.Anzeigen[Anzeige::Punkte], punkte + 400);
    ASSERT_EQ(spiel.Sequenzen().SequenzAnzahl(), 2);
    // Column 3 begins at x = 3 * 30 = 90 and column 9 at 270. Each pays the level times 100, so
    // 200 in level 2.
    EXPECT_EQ(std::tuple(spiel.Sequenzen().Sequenz(1).X, spiel.Sequenzen().Sequenz(1).Y,
                         spiel.Sequenzen().Sequenz(1).Zahl),
              std::tuple(90, 305, 200));
    EXPECT_EQ(spiel.Sequenzen().Sequenz(2).X, 270);
    EXPECT_EQ(spiel.Zustand(), Spielzustand::Abkassieren);
    // The third tick finds no empty column. It pays nothing, switches the state and adds the two
    // message lines to the two pop-ups, which makes four effects.
    spiel.abkassiertimerTimer();
    EXPECT_EQ(spiel.Zustand(), Spielzustand::WarteAufKlick);
    ASSERT_EQ(spiel.Sequenzen().SequenzAnzahl(), 4);
    EXPECT_EQ(spiel.Sequenzen().Sequenz(3).Text, QStringLiteral("Klicken Sie mit der Maus,"));
    EXPECT_EQ(spiel.Sequenzen().Sequenz(3).Y, -20);
    EXPECT_EQ(spiel.Sequenzen().Sequenz(4).Text, QStringLiteral("um in den nächsten Level zu gelangen"));
    EXPECT_EQ(spiel.Sequenzen().Sequenz(4).Y, 20);
    spiel.Timer1Timer();
    EXPECT_EQ(spiel.Zustand(), Spielzustand::WarteAufKlick) << "the game waits for the player";

    // A click anywhere on the paint box, even off the stones, starts level 3.
    Vergessen();
    // The point lies right of column 16 and below row 10, where a click in a running level would
    // count as a miss and play a sound.
    spiel.PaintBox1MouseDown(530, 350);
    EXPECT_EQ(spiel.Zustand(), Spielzustand::Laeuft);
    EXPECT_EQ(spiel.Spiel().Level, 3);
    // Only the column counters are set again, as the score carries over. The goal grows by 4 with
    // each level: 18, 22, 26.
    EXPECT_EQ(fenster.Anzeigen,
              (std::map<Anzeige, std::int32_t>{{Anzeige::Spalten, 2}, {Anzeige::Spaltenziel, 26}}));
    EXPECT_TRUE(fenster.Sounds.empty());
    EXPECT_EQ(spiel.Sequenzen().SequenzAnzahl(), 2) << "the message lines go, the pop-ups stay";
    for (int s = 1; s <= 17; ++s) {
        EXPECT_EQ(spiel.Spiel().Spielfeld.SpalteLeer(s), s > 2) << "column " << s;
    }
}

TEST_F(Spielablauf, WithoutEmptyColumnsTheFirstBonusTickShowsTheMessage) {
    TSpielablauf& spiel = LaufendesSpiel(zufall);
    spiel.Spiel().Spalten = 18;
    // Three stones in each column leave none empty, so the first bonus tick has nothing to pay and
    // goes straight to the message. The two effects are its two lines, with no pop-up.
    spiel.Spiel().Spielfeld = Saeulen(std::vector<int>(16, 3));
    spiel.Timer1Timer();
    BannerAbwarten(spiel);
    Vergessen();
    spiel.abkassiertimerTimer();
    EXPECT_EQ(spiel.Zustand(), Spielzustand::WarteAufKlick);
    EXPECT_TRUE(fenster.Sounds.empty());
    EXPECT_EQ(spiel.Sequenzen().SequenzAnzahl(), 2);
}

TEST_F(Spielablauf, GameOverWithAQualifyingScoreAsksTheNameEntersAndShowsTheList) {
    Immer nullen(0);
    TSpielablauf& spiel = LaufendesSpiel(nullen);
    // No column empty; column 1 moves to column 2 and leaves room there for the stone that
    // drops after the dialogs.
    std::vector<int> hoehen(16, 10);
    // With no empty column the push drives column 16 into column 17 and ends the game. The five
    // stones of column 1 move to column 2 and fill rows 6 to 10, so the late random stone lands in
    // row 5.
    hoehen[0] = 5;
    spiel.Spiel().Spielfeld = Saeulen(hoehen);
    spiel.Spiel().Punkte = 500;
    spiel.Spiel().Level = 4;
    fenster.Name = "Anna";
    const std::uint32_t beginn = fenster.Uhr;
    std::uint32_t uhrBeimNamen = 0;
    // The clock is read as the dialog opens, because by the end of the handler it also includes
    // the fall of the stone.
    fenster.BeimNamen = [&] {
        uhrBeimNamen = fenster.Uhr;
        EXPECT_EQ(fenster.Sounds.back(), 8) << "the dialog opens with its sound";
    };
    auto erster = [](const THighscore& tabelle) {
        return std::string(tabelle.Eintrag(1).Name.Text()) + " " + std::to_string(tabelle.Eintrag(1).Punkte) +
               " " + std::to_string(tabelle.Eintrag(1).Level);
    };
    std::string platz1;
    std::string gespeichert;
    // Both values are taken while the list is open. A second table reads the file at that moment,
    // so the test would notice if the result were saved only later.
    fenster.BeiDerListe = [&] {
        platz1 = erster(spiel.Highscore());
        THighscore datei(Ordner() / "highscore.dat", meldungen);
        datei.HighscoreLaden();
        gespeichert = erster(datei);
    };
    spiel.Timer1Timer();

    EXPECT_EQ(spiel.Zustand(), Spielzustand::KeinSpiel);
    ASSERT_GE(fenster.Sounds.size(), 4u);
    EXPECT_EQ(std::vector<int>(fenster.Sounds.begin(), fenster.Sounds.begin() + 4),
              (std::vector<int>{1, 6, 8, 4}))
        << "the random stone still drops, after the dialogs";
    // The difference of two unsigned clock values stays right when the clock wraps in between.
    EXPECT_GT(uhrBeimNamen - beginn, 625u + 2000u) << "more than two seconds after the push";
    EXPECT_GT(fenster.Verarbeitungen, 10) << "events are handled during the pause";
    EXPECT_EQ(fenster.Namensfragen, 1);
    EXPECT_EQ(fenster.Listen, 1);
    EXPECT_EQ(platz1, "Anna 500 4") << "the list shows the new result in place";
    EXPECT_EQ(gespeichert, "Anna 500 4") << "the result is saved as soon as it is entered";
    const tSequenz& meldung = spiel.Sequenzen().Sequenz(1);
    EXPECT_EQ(meldung.Art, Meldungszeile);
    EXPECT_EQ(meldung.Text, QStringLiteral("Spiel beendet!"));
    EXPECT_EQ(spiel.Spiel().Spielfeld.Stein(2, 5), Gold);

    // Closing the window saves the table again.
    std::filesystem::remove(Ordner() / "highscore.dat");
    spiel.FormClose();
    THighscore gelesen(Ordner() / "highscore.dat", meldungen);
    gelesen.HighscoreLaden();
    EXPECT_TRUE(meldungen.boxes.empty());
    EXPECT_EQ(gelesen.Eintrag(1).Name.Text(), "Anna");
    EXPECT_EQ(gelesen.Eintrag(1).Punkte, 500);
    EXPECT_EQ(gelesen.Eintrag(1).Level, 4);
}

TEST_F(Spielablauf, ANewGameDuringThePauseKeepsTheEndedGamesResult) {
    TSpielablauf& spiel = LaufendesSpiel(zufall);
    spiel.Spiel().Spielfeld = Saeulen(std::vector<int>(16, 10));
    spiel.Spiel().Punkte = 700;
    spiel.Spiel().Level = 3;
    // The player starts a new game during the pause before the name dialog: no question then.
    fenster.Ereignisse.push_back([&] { spiel.NeuesSpiel1Click(); });
    spiel.Timer1Timer();
    EXPECT_TRUE(meldungen.boxes.empty());
    EXPECT_EQ(spiel.Zustand(), Spielzustand::Laeuft);
    EXPECT_EQ(spiel.Highscore().Eintrag(1).Punkte, 700);
    EXPECT_EQ(spiel.Highscore().Eintrag(1).Level, 3);
    EXPECT_EQ(spiel.Spiel().Punkte, 0);
}

TEST_F(Spielablauf, ClosingWhileTheNameIsPendingStillEntersTheResult) {
    // The window closes once before the question and once while it is open. The first round must
    // take the known name without asking; the second asks once. Neither may show the list.
    for (bool imDialog : {false, true}) {
        TSpielablauf& spiel = LaufendesSpiel(zufall);
        spiel.Spiel().Spielfeld = Saeulen(std::vector<int>(16, 10));
        spiel.Spiel().Punkte = 300;
        fenster.Name = "Ben";
        // Vergessen leaves these two counters alone, so the second round would otherwise still see
        // the values of the first.
        fenster.Namensfragen = 0;
        fenster.Listen = 0;
        if (imDialog) {
            fenster.BeimNamen = [&] { spiel.FormClose(); };
        } else {
            fenster.Ereignisse.push_back([&] { spiel.FormClose(); });
        }
        spiel.Timer1Timer();
        // The callback refers to the game of this round, so it is removed before the next round
        // builds another one.
        fenster.BeimNamen = nullptr;
        EXPECT_EQ(fenster.Namensfragen, imDialog ? 1 : 0);
        EXPECT_EQ(fenster.Listen, 0) << "no list for a closed window";
        THighscore gelesen(Ordner() / "highscore.dat", meldungen);
        gelesen.HighscoreLaden();
        EXPECT_EQ(gelesen.Eintrag(1).Name.Text(), "Ben") << imDialog;
        EXPECT_EQ(gelesen.Eintrag(1).Punkte, 300) << imDialog;
        // If both FormClose and the tick had entered the result, 300 would stand in second place
        // as well. The 10 points belong to the entry that was first before.
        EXPECT_EQ(gelesen.Eintrag(2).Punkte, 10) << imDialog << ": entered once";
        // Without this, the second round would load the result of the first and find 300 in second
        // place.
        std::filesystem::remove(Ordner() / "highscore.dat");
    }
}

TEST_F(Spielablauf, GameOverWithoutAQualifyingScoreAsksNothing) {
    TSpielablauf& spiel = LaufendesSpiel(zufall);
    spiel.Spiel().Spielfeld = Saeulen(std::vector<int>(16, 10));
    // One point is too few for the table. The tick must then skip the pause of two seconds along
    // with the dialog and the list, which the limit on the waiting time shows.
    spiel.Spiel().Punkte = 1;
    spiel.Timer1Timer();
    EXPECT_EQ(spiel.Zustand(), Spielzustand::KeinSpiel);
    EXPECT_EQ(fenster.Namensfragen, 0);
    EXPECT_EQ(fenster.Listen, 0);
    EXPECT_LT(fenster.Gewartet, 2000);
    EXPECT_TRUE(spiel.Beenden1Click()) << "after game over the game quits without a question";
}

TEST_F(Spielablauf, FailedSoundsAreReportedOnceAndTheGameGoesOn) {
    // With the folder in place, a failure concerns a single sound and is reported by file name.
    // Without it, one box for the whole folder appears instead, as the next test shows.
    std::filesystem::create_directory(Ordner() / "sounds");
    TSpielablauf& spiel = LaufendesSpiel(zufall);
    fenster.FehlendeSounds = {1, 2};
    spiel.Spiel().Spielfeld = Brett({"22", "33"});
    spiel.PaintBox1MouseDown(40, 300);
    EXPECT_EQ(AlsText(spiel.Spiel().Spielfeld), AlsText(Brett({"22"})))
        << "the group is removed all the same";
    // The same click again asks for sound 2 a second time. It fails again but must not open
    // another box.
    spiel.Spiel().Spielfeld = Brett({"22", "33"});
    spiel.PaintBox1MouseDown(40, 300);
    spiel.Timer1Timer();
    EXPECT_EQ(spiel.Spiel().Spalten, 3) << "the column is pushed all the same";
    EXPECT_FALSE(spiel.Eingabesperre());
    // Two boxes for three failed attempts, in the order of the first failures: the click came
    // before the push.
    EXPECT_EQ(meldungen.boxes, (std::vector<testing::RecordedBox>{
                                   {"Couldn't open hihatcl.wav", "Sound-Engine", MessageIcon::Error},
                                   {"Couldn't open big_explosion.wav", "Sound-Engine", MessageIcon::Error}}));
}

TEST_F(Spielablauf, WithoutTheSoundsFolderOneBoxNamesIt) {
    TSpielablauf& spiel = LaufendesSpiel(zufall);
    fenster.FehlendeSounds = {1, 2, 3, 4, 5, 6, 7, 8};
    // All eight sounds fail, then the tick asks for more, and still a single box may appear.
    for (int n = 1; n <= 8; ++n) {
        spiel.SpieleSound(n);
    }
    spiel.Timer1Timer();
    EXPECT_EQ(spiel.Spiel().Spalten, 3) << "the game goes on";
    EXPECT_EQ(meldungen.boxes, (std::vector<testing::RecordedBox>{{"Der Ordner mit den Kl\xE4ngen fehlt:\r" +
                                                                       (Ordner() / "sounds").string() +
                                                                       "\rSchollix spielt ohne Kl\xE4nge.",
                                                                   "Sound-Engine", MessageIcon::Error}}));
}

TEST_F(Spielablauf, WithoutSoundSystemNothingIsPlayed) {
    TSpielablauf& spiel = Spiel(zufall);
    spiel.SoundsystemAusgefallen();
    EXPECT_EQ(meldungen.boxes,
              (std::vector<testing::RecordedBox>{
                  {"Das Sound-System meldete einen Fehler. Sie werden keine Kl\xE4nge in Schollix h\xF6ren "
                   "k\xF6nnen.\rIst die Tonausgabe richtig eingerichtet?",
                   "Sound-Engine", MessageIcon::Error}}));
    spiel.NeuesSpiel1Click();
    spiel.PaintBox1MouseDown(5, 5);
    spiel.Timer1Timer();
    // The numbers 0 and 9 lie just outside the range of 1 to 8 and must pass quietly too.
    for (int n = 0; n <= 9; ++n) {
        spiel.SpieleSound(n);
    }
    EXPECT_TRUE(fenster.Sounds.empty());
}

// The pixels of the board's cells in the image that show something other than black.
int HellePixelImBrett(const QImage& bild) {
    int anzahl = 0;
    for (int y = Zellhoehe; y < Zellhoehe * 11; ++y) {
        for (int x = Zellbreite; x < Zellbreite * 17; ++x) {
            // The threshold of 40 out of 255 lets very dark shades count as black. The area covers
            // 480 by 290 pixels, 139200 in all.
            anzahl += qGray(bild.pixel(x, y)) > 40 ? 1 : 0;
        }
    }
    return anzahl;
}

TEST_F(Spielablauf, PauseStopsEveryTimerHidesTheBoardAndAClickOnlyEndsIt) {
    EXPECT_FALSE(Spiel(zufall).Pausieren()) << "no pause while no game runs";
    TSpielablauf& spiel = LaufendesSpiel(zufall);
    spiel.Spiel().Spielfeld = Saeulen(std::vector<int>(16, 10));
    // Two gold stones replace the bottom ones of columns 1 and 2. They form the only group on the
    // board, and removing them leaves nearly all cells filled.
    spiel.Spiel().Spielfeld.Feld(1, 10).Stein = Gold;
    spiel.Spiel().Spielfeld.Feld(2, 10).Stein = Gold;
    spiel.PaintBox1MouseDown(40, 300);  // a gold pair: a pop-up grows over a full board
    ASSERT_EQ(spiel.Sequenzen().SequenzAnzahl(), 1);
    Vergessen();

    ASSERT_TRUE(spiel.Pausieren());
    EXPECT_TRUE(fenster.TimerStehen);
    EXPECT_GT(fenster.Bilder, 0) << "the board is hidden at once";
    // Beyond "Pause" and its hint in the middle, nothing of the full board shows.
    EXPECT_LT(HellePixelImBrett(spiel.Ansicht()), 6000);
    EXPECT_GT(HellePixelImBrett(spiel.Bildschirm()), 40000);
    EXPECT_FALSE(spiel.Pausieren()) << "already paused";

    // The handlers of all three timers do nothing, should a tick still arrive.
    const std::int32_t spalten = spiel.Spiel().Spalten;
    for (int i = 0; i < 20; ++i) {
        spiel.Timer1Timer();
        spiel.sequenztimerTimer();
    }
    EXPECT_EQ(spiel.Spiel().Spalten, spalten);
    // The effect has to stand at its first step after 20 ticks. The single tick after the pause
    // then takes it to step 2, with no steps made up.
    EXPECT_EQ(spiel.Sequenzen().Sequenz(1).Schritt, 1);
    EXPECT_TRUE(fenster.Sounds.empty());

    // A click on the hidden board ends the pause and does nothing else.
    const std::string brett = AlsText(spiel.Spiel().Spielfeld);
    spiel.PaintBox1MouseDown(40, 300);
    EXPECT_FALSE(spiel.Pausiert());
    EXPECT_FALSE(fenster.TimerStehen);
    EXPECT_EQ(AlsText(spiel.Spiel().Spielfeld), brett);
    EXPECT_TRUE(fenster.Sounds.empty());
    EXPECT_EQ(spiel.Ansicht(), spiel.Bildschirm()) << "the board shows again";
    spiel.sequenztimerTimer();
    EXPECT_EQ(spiel.Sequenzen().Sequenz(1).Schritt, 2) << "the effects go on where they stood";

    // The bonus stands too; a new game ends the pause.
    spiel.Spiel().Spalten = spiel.Spiel().Spaltenziel;
    spiel.Timer1Timer();
    BannerAbwarten(spiel);
    const std::int32_t punkte = spiel.Spiel().Punkte;
    ASSERT_TRUE(spiel.Pausieren());
    // All columns are not needed here: even a tick that merely ended the bonus would change the
    // state checked below.
    spiel.abkassiertimerTimer();
    EXPECT_EQ(spiel.Spiel().Punkte, punkte);
    EXPECT_EQ(spiel.Zustand(), Spielzustand::Abkassieren);
    spiel.NeuesSpiel1Click();
    EXPECT_FALSE(spiel.Pausiert());
    EXPECT_FALSE(fenster.TimerStehen);
    EXPECT_EQ(spiel.Zustand(), Spielzustand::Laeuft);
}

TEST_F(Spielablauf, KeyboardClicksActExactlyAsAMouseClickAtTheCellsCentre) {
    // Columns 1 and 2: a gold pair at the bottom, a red pair above it, a blue stone on top.
    const std::vector<std::string> brett = {"3.", "22", "11"};
    struct Fall {
        const char* name;
        tZelle zelle;
        bool stufeFertig;  // waiting for the click that starts the next level
    };
    const std::vector<Fall> faelle = {
        {"gold pair", {1, 10}, false}, {"red pair", {2, 9}, false},    {"single stone", {1, 8}, false},
        {"empty cell", {2, 8}, false}, {"far corner", {16, 1}, false}, {"next level", {5, 5}, true},
    };
    struct Ergebnis {
        std::vector<int> Sounds;
        std::int32_t Punkte;
        std::string Brett;
        std::vector<std::tuple<int, int, int, int>> Effekte;
        std::map<Anzeige, std::int32_t> Anzeigen;
        int Gewartet;
        Spielzustand Zustand;
        // The default comparison covers each field, so a field added to Ergebnis is compared
        // between mouse and keyboard without further work.
        bool operator==(const Ergebnis&) const = default;
    };
    for (const Fall& fall : faelle) {
        Ergebnis ergebnis[2];
        // Each case is played twice from the same start, first with the mouse and then with the
        // keyboard, and the two results are compared as a whole.
        for (int tastatur = 0; tastatur < 2; ++tastatur) {
            // A new generator with the same seed gives both passes the same draws, so a difference
            // can come only from the kind of input.
            TZufall gleich(7);
            TSpielablauf& spiel = LaufendesSpiel(gleich);
            spiel.Spiel().Spielfeld = Brett(brett);
            spiel.Spiel().Punkte = 5;
            if (fall.stufeFertig) {
                spiel.Spiel().Spalten = spiel.Spiel().Spaltenziel;
                spiel.Timer1Timer();
                BannerAbwarten(spiel);
                // Columns 3 to 16 are empty and take 14 ticks, the last of which also ends the
                // bonus. The ticks left over do nothing while the game waits for a click.
                for (int i = 0; i < 17; ++i) {
                    spiel.abkassiertimerTimer();
                }
                ASSERT_EQ(spiel.Zustand(), Spielzustand::WarteAufKlick);
            }
            Vergessen();
            if (tastatur == 0) {
                // Cell (1, 10) gives the point (45, 304), the middle of a cell 30 wide and 29
                // high.
                const QPoint mitte(Zellbreite * fall.zelle.Spalte + 15, Zellhoehe * fall.zelle.Zeile + 14);
                spiel.PaintBox1MouseDown(mitte.x(), mitte.y());
            } else {
                spiel.RahmenKlicken();  // the first key only shows the frame, on the bottom left cell
                EXPECT_EQ(spiel.Rahmen(), (tZelle{1, 10})) << fall.name;
                EXPECT_TRUE(fenster.Sounds.empty()) << fall.name;
                // The frame starts at column 1, row 10, so cell (2, 9) takes one step right and
                // one step up.
                for (int i = 1; i < fall.zelle.Spalte; ++i) {
                    spiel.RahmenBewegen(1, 0);
                }
                for (int i = 10; i > fall.zelle.Zeile; --i) {
                    spiel.RahmenBewegen(0, -1);
                }
                ASSERT_EQ(spiel.Rahmen(), fall.zelle) << fall.name;
                spiel.RahmenKlicken();
            }
            Ergebnis& e = ergebnis[tastatur];
            e = {fenster.Sounds,
                 spiel.Spiel().Punkte,
                 AlsText(spiel.Spiel().Spielfeld),
                 {},
                 fenster.Anzeigen,
                 fenster.Gewartet,
                 spiel.Zustand()};
            for (int i = 1; i <= spiel.Sequenzen().SequenzAnzahl(); ++i) {
                const tSequenz& s = spiel.Sequenzen().Sequenz(i);
                e.Effekte.emplace_back(s.Art, s.X, s.Y, s.Zahl);
            }
        }
        EXPECT_TRUE(ergebnis[0] == ergebnis[1]) << fall.name;
    }
}

TEST_F(Spielablauf, TheFrameStaysOnTheBoardAndGivesWayToTheMouse) {
    TSpielablauf& spiel = LaufendesSpiel(zufall);
    spiel.RahmenBewegen(-1, 1);
    EXPECT_EQ(spiel.Rahmen(), (tZelle{1, 10})) << "the first key shows the frame where it stands";
    for (int i = 0; i < 20; ++i) {
        spiel.RahmenBewegen(-1, 1);
    }
    EXPECT_EQ(spiel.Rahmen(), (tZelle{1, 10}));
    // Twenty diagonal steps are more than the 15 columns and 9 rows there are to cross, so the
    // frame must stop at both edges, each direction by itself.
    for (int i = 0; i < 20; ++i) {
        spiel.RahmenBewegen(1, -1);
    }
    EXPECT_EQ(spiel.Rahmen(), (tZelle{16, 1}));
    spiel.MausBewegt(100, 100);
    EXPECT_EQ(spiel.Rahmen(), std::nullopt);
    // Had this key also moved the frame, it would stand in row 2. The position survives being
    // hidden, and the first key only brings the frame back.
    spiel.RahmenBewegen(0, 1);
    EXPECT_EQ(spiel.Rahmen(), (tZelle{16, 1})) << "back where it stood";
}

TEST_F(Spielablauf, PreviewOutlinesTheGroupUnderThePointerWithItsPoints) {
    TSpielablauf& spiel = LaufendesSpiel(zufall);
    spiel.Spiel().Spielfeld = Brett({"3.", "22", "11"});
    spiel.MausBewegt(45, 300);
    EXPECT_EQ(spiel.Vorschau(), std::nullopt) << "off by default";
    EXPECT_EQ(spiel.Ansicht(), spiel.Bildschirm());

    spiel.GruppenvorschauSetzen(true);
    struct Fall {
        const char* name;
        QPoint maus;
        // Empty means that no preview may appear. A value of -1 is the price of a group that is
        // not gold, shown even though the score is 0 here and could not fall further.
        std::optional<std::int32_t> punkte;
        std::size_t steine;
    };
    const std::vector<Fall> faelle = {
        {"gold pair", {45, 300}, 40, 2},         {"red pair", {89, 289}, -1, 2},
        {"single blue stone", {40, 240}, {}, 0}, {"empty cell", {75, 240}, {}, 0},
        {"off the board", {10, 300}, {}, 0},
    };
    for (const Fall& fall : faelle) {
        spiel.MausBewegt(fall.maus.x(), fall.maus.y());
        const std::optional<tVorschau> vorschau = spiel.Vorschau();
        ASSERT_EQ(vorschau.has_value(), fall.punkte.has_value()) << fall.name;
        if (vorschau) {
            EXPECT_EQ(vorschau->Punkte, *fall.punkte) << fall.name;
            EXPECT_EQ(vorschau->Gruppe.size(), fall.steine) << fall.name;
            // The outline goes into Ansicht alone. Bildschirm stays the plain board, which makes
            // the comparison of the two a test for whether something is drawn on top.
            EXPECT_NE(spiel.Ansicht(), spiel.Bildschirm()) << fall.name << ": drawn over the board";
        } else {
            EXPECT_EQ(spiel.Ansicht(), spiel.Bildschirm()) << fall.name;
        }
    }
    // The preview shows what a click would do, and changes nothing itself.
    spiel.MausBewegt(45, 300);
    ASSERT_EQ(spiel.Vorschau()->Punkte, 40);
    spiel.PaintBox1MouseDown(45, 300);
    EXPECT_EQ(spiel.Spiel().Punkte, 40);
    // No preview during a pause or while no game runs.
    spiel.Spiel().Spielfeld = Brett({"11"});
    ASSERT_TRUE(spiel.Pausieren());
    EXPECT_EQ(spiel.Vorschau(), std::nullopt);
    spiel.Fortsetzen();
    ASSERT_TRUE(spiel.Vorschau().has_value());
    spiel.MausWeg();
    EXPECT_EQ(spiel.Vorschau(), std::nullopt);
}

TEST_F(Spielablauf, SoundsSwitchedOffPlayNothingAndTheGameGoesOn) {
    TSpielablauf& spiel = LaufendesSpiel(zufall);
    spiel.KlaengeSetzen(false);
    spiel.Spiel().Spielfeld = Brett({"11"});
    spiel.PaintBox1MouseDown(40, 300);
    // Both the removed group and the push would have made a sound. The score of 40 shows that the
    // click itself took full effect.
    spiel.Timer1Timer();
    EXPECT_TRUE(fenster.Sounds.empty());
    EXPECT_EQ(spiel.Spiel().Punkte, 40);
    spiel.KlaengeSetzen(true);
    // A miss is the simplest way to ask for one known sound, number 7, and shows that switching
    // back on works.
    spiel.PaintBox1MouseDown(5, 5);
    EXPECT_EQ(fenster.Sounds, std::vector<int>{7});
}

TEST_F(Spielablauf, BannersNeverRepeatAndAllThreeShow) {
    TSpielablauf& spiel = Spiel(zufall);
    std::set<int> gezeigt;
    // Two hundred changes with a fixed seed are plenty for each of the three numbers to turn up,
    // while every single change is checked against the banner before it.
    for (int i = 0; i < 200; ++i) {
        const int vorher = spiel.Bannernummer();
        spiel.BannerWechseln();
        ASSERT_NE(spiel.Bannernummer(), vorher);
        gezeigt.insert(spiel.Bannernummer());
    }
    EXPECT_EQ(gezeigt, (std::set<int>{1, 2, 3}));
}

TEST_F(Spielablauf, HighscoreIsReadAtStartAndNotWrittenBeforeIt) {
    {
        THighscore vorhanden(Ordner() / "highscore.dat", meldungen);
        vorhanden.HighscoreEintragen("Clara", 900, 5);
        ASSERT_TRUE(vorhanden.HighscoreSpeichern());
    }
    TSpielablauf nieGezeigt(fenster, meldungen, zufall, Ordner(), THighscoreOrt{Ordner(), Ordner() / "daten"},
                            test::Testbilder());
    // This game was built but not shown, so it has not read the file. Saving its table now would
    // replace the stored result with the starting entries.
    nieGezeigt.FormClose();
    TSpielablauf& spiel = Spiel(zufall);
    EXPECT_EQ(spiel.Highscore().Eintrag(1).Name.Text(), "Clara")
        << "a window that never showed saved nothing";
}

}  // namespace
}  // namespace nirq
