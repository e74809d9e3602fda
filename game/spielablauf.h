#pragma once
// The running game: its five states and what moves between them, the handlers of the board
// click and of the three timers, the blocking animations of a push, a stone drop and a group
// removal, the sounds and the three displays. Everything runs on the window's thread. The
// window around the game is reached only through Spielfenster, so that a test can drive the
// whole sequence with a fake window; the animations draw into the screen image Bildschirm(),
// which the window shows whenever it is told to.

#include <QImage>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/highscore.h"
#include "game/highscoreort.h"
#include "game/sequenzen.h"
#include "game/spiel.h"
#include "game/zeichnen.h"
#include "game/zufall.h"
#include "platform/messages.h"

namespace nirq {

enum class Spielzustand {
    Laeuft = 1,         // a level is played: pushes, clicks and random drops happen
    StufeKomplett = 2,  // the level is complete; the banner "Spielstufe komplett!" grows
    Abkassieren = 3,    // the end-of-level bonus is paid column by column
    WarteAufKlick = 4,  // the bonus is paid; a click on the board starts the next level
    KeinSpiel = 5,      // after program start and after game over
};

// The three seven-segment displays of the main window.
enum class Anzeige {
    Punkte,       // the score
    Spalten,      // columns delivered in this level
    Spaltenziel,  // ... "von" the columns the level needs
};

// What the game needs of its window.
class Spielfenster {
public:
    virtual ~Spielfenster() = default;

    // Plays the sound file once and returns at once; raises std::exception when it cannot.
    virtual void SoundAbspielen(const std::filesystem::path& datei) = 0;
    virtual void AnzeigeSetzen(Anzeige anzeige, std::int32_t wert) = 0;
    // The screen image holds a new frame: show it now, also in the middle of an animation.
    virtual void BildZeigen() = 0;
    // A blocking wait: no event is handled meanwhile.
    virtual void Warten(int millisekunden) = 0;
    // Handles the pending events of the window: clicks, timer ticks, menu commands.
    virtual void NachrichtenVerarbeiten() = 0;
    // A millisecond tick count; it wraps around at 2^32.
    virtual std::uint32_t Millisekunden() = 0;
    // The player-name dialog, modal; returns the name however the dialog was closed.
    virtual std::string NameErfragen() = 0;
    // The name the dialog offers now: the name given last, "Spieler" at first.
    virtual std::string Spielername() = 0;
    // The highscore list, modal.
    virtual void HighscoreZeigen() = 0;
    // Shows banner 1..3 and hides the other two.
    virtual void BannerZeigen(int nummer) = 0;
};

class TSpielablauf {
public:
    static constexpr int Timer1Intervall = 7000;          // a column is pushed in
    static constexpr int SequenztimerIntervall = 30;      // a frame of the screen effects
    static constexpr int AbkassiertimerIntervall = 300;   // a step of the end-of-level bonus
    static constexpr std::uint32_t NamenspauseMs = 2000;  // after game over, before the name
    static constexpr int Soundanzahl = 8;

    // The sound files by number 1..8, in the folder "sounds" beside the program.
    static constexpr std::array<std::string_view, Soundanzahl> Sounddateien = {
        "big_explosion.wav", "hihatcl.wav", "kasseklingelt.wav", "stein.wav",
        "nextlevel.wav",     "ende.wav",    "lachen.wav",        "highscore.wav",
    };
    enum Sound {
        SoundEinschub = 1,   // a column is pushed in
        SoundGruppe = 2,     // a group of two or more stones is clicked
        SoundKasse = 3,      // gold scores; an empty column pays its bonus
        SoundStein = 4,      // a random stone is about to drop
        SoundStufe = 5,      // the level is complete
        SoundEnde = 6,       // the game is over
        SoundDaneben = 7,    // a click misses
        SoundHighscore = 8,  // the player-name dialog opens
    };

    // `fenster`, `meldungen` and `zufall` must outlive the game. Sounds are looked for in
    // `programmordner`/sounds; the highscore table lives where `ort` says.
    TSpielablauf(Spielfenster& fenster, MessageSink& meldungen, Zufallsquelle& zufall,
                 std::filesystem::path programmordner, THighscoreOrt ort, SteinBilder bilder);
    TSpielablauf(const TSpielablauf&) = delete;
    TSpielablauf& operator=(const TSpielablauf&) = delete;

    // The sound system did not start: says so once, and the game plays no sound.
    void SoundsystemAusgefallen();

    // First showing of the window: reads the highscore table, picks a banner and shows a full
    // board that cannot be played.
    void FormShow();
    // The window closes, however: a result still waiting for its name is entered under the
    // name the dialog holds, and the table is saved.
    void FormClose();

    // Menu "Neues Spiel": asks first while a game runs.
    void NeuesSpiel1Click();
    // Menu "Beenden": whether the window may close; asks first while a game runs.
    bool Beenden1Click();

    // The handlers of the board click (pixel position on the board) and of the timers.
    void PaintBox1MouseDown(int x, int y);
    void Timer1Timer();
    void sequenztimerTimer();
    void abkassiertimerTimer();

    // Plays sound 1..8 unless the sound system is off. A sound that fails is reported once,
    // and the game goes on as if it had played.
    void SpieleSound(int nummer);

    // A new banner, never the one shown now.
    void BannerWechseln();

    Spielzustand Zustand() const { return FZustand; }
    bool Eingabesperre() const { return FEingabesperre; }
    bool SoundAus() const { return FSoundAus; }
    int Bannernummer() const { return FBannernummer; }
    const TSpiel& Spiel() const { return FSpiel; }
    // For tests that set up a board or counters.
    TSpiel& Spiel() { return FSpiel; }
    const TSequenzen& Sequenzen() const { return FSequenzen; }
    const THighscore& Highscore() const { return FHighscore; }
    // What the board's paint area shows now.
    const QImage& Bildschirm() const { return FBildschirm; }
    // The rendered board without effects.
    const QImage& Puffer() const { return FPuffer; }

private:
    struct tOffenerEintrag {
        std::int32_t Punkte = 0;
        std::int32_t Level = 0;
    };

    void NeuesSpielStarten();
    void AbkassierenStarten();
    void SpielEnde();
    void NameUndListe();
    void PufferZeichnen();
    void PaintBox1Paint();
    void GruppeAbraeumenAnimiert(const tKlick& klick);
    void SpalteEinschiebenAnimiert();
    void SteinschlagAnimiert();
    void SteinFaellt(const tSteinschlag& schlag);
    void SteinFedert(const tSteinschlag& schlag);
    void Zeigen(const QImage& bild);

    Spielfenster& FFenster;
    MessageSink& FMeldungen;
    Zufallsquelle& FZufall;
    std::filesystem::path FProgrammordner;
    THighscoreOrt FOrt;
    SteinBilder FBilder;

    TSpiel FSpiel;
    THighscore FHighscore;
    TSequenzen FSequenzen;
    QImage FPuffer;
    QImage FBildschirm;

    Spielzustand FZustand = Spielzustand::KeinSpiel;
    bool FEingabesperre = false;
    bool FSoundAus = false;
    std::array<bool, Soundanzahl> FSoundGemeldet{};
    int FBannernummer = 0;
    bool FHighscoreGeladen = false;
    std::optional<tOffenerEintrag> FOffenerEintrag;
};

}  // namespace nirq
