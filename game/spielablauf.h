#pragma once
// The running game: its five states and what moves between them, the handlers of the board
// click and of the three timers, the blocking animations of a push, a stone drop and a group
// removal, the sounds and the three displays. Everything runs on the window's thread. The
// window around the game is reached only through Spielfenster, so that a test can drive the
// whole sequence with a fake window; the animations draw into the screen image Bildschirm(),
// which the window shows whenever it is told to, with the overlay of UeberlagerungZeichnen
// over it.
//
// Beyond the turn sequence, the game can pause (every timer stands and the board is hidden),
// be played with the keyboard (a frame around a cell, clicked like a mouse click at the cell's
// centre), preview the group under the pointer with its points, and play without sounds. None
// of these changes a rule.

#include <QImage>
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/highscore.h"
#include "game/highscoreort.h"
#include "game/sequenzen.h"
#include "game/spiel.h"
#include "game/ueberlagerung.h"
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
    // The game pauses (true) or goes on (false): the window stops its timers, each keeping what
    // is left of its interval, or lets them run on from there.
    virtual void PauseGeaendert(bool pausiert) = 0;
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

    // Plays sound 1..8 unless the sound system is off or the player switched sounds off. A
    // sound that fails is reported once, and the game goes on as if it had played; without the
    // folder "sounds" one box names the folder.
    void SpieleSound(int nummer);

    // Pause, only while a game runs: the timer handlers do nothing, the window's timers stand,
    // the board is hidden, and a click on the board only ends the pause. A new game ends it.
    // Returns whether the game paused now.
    bool Pausieren();
    void Fortsetzen();
    bool Pausiert() const { return FPausiert; }

    // Keyboard play. The first move shows the frame where it stood last (at first on the bottom
    // left cell); each further one moves it by the given columns and rows, never off the board.
    void RahmenBewegen(int spalten, int zeilen);
    // A click at the centre of the framed cell, exactly as the mouse would click there; a hidden
    // frame is only shown. While paused, it ends the pause.
    void RahmenKlicken();
    void RahmenVerbergen();
    // The framed cell while the frame shows.
    std::optional<tZelle> Rahmen() const;

    // The mouse moved over the board (pixel position) or left it; the frame gives way to it.
    void MausBewegt(int x, int y);
    void MausWeg();

    void KlaengeSetzen(bool an) { FKlaengeAn = an; }
    bool Klaenge() const { return FKlaengeAn; }
    // The preview outlines the group under the pointer (the mouse, or the frame while it shows)
    // and shows its points, while a level is played and the board takes clicks.
    void GruppenvorschauSetzen(bool an);
    bool Gruppenvorschau() const { return FGruppenvorschau; }
    std::optional<tVorschau> Vorschau() const;

    // Draws what lies over the screen image: the pause screen, or the frame and the preview.
    void UeberlagerungZeichnen(QPainter& leinwand) const;
    // The screen image with the overlay: what the board's paint area shows.
    QImage Ansicht() const;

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
    // Saves the table where the game writes it, merged with the file it reads.
    void HighscoreSichern();
    void SoundfehlerMelden(std::size_t index, const std::exception& fehler);
    // The cell under the pointer: the frame while it shows, else the mouse's.
    std::optional<tZelle> Zeiger() const;
    // Shows the board again when the overlay may have changed with it.
    void UeberlagerungAuffrischen();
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
    bool FSoundordnerGemeldet = false;
    bool FKlaengeAn = true;
    bool FPausiert = false;
    bool FGruppenvorschau = false;
    bool FRahmenSichtbar = false;
    tZelle FRahmen{1, TSpielfeld::AnzahlZeilen};
    std::optional<tZelle> FMauszelle;
    int FBannernummer = 0;
    bool FHighscoreGeladen = false;
    std::optional<tOffenerEintrag> FOffenerEintrag;
};

}  // namespace nirq
