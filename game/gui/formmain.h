#pragma once
// The game's main window: the board, the three displays, the menu, the banners, and the three
// timers that drive the turn sequence. It owns the game, the sound player, the dialogs and the
// help window. Fixed in size, with minimise only, centred on the screen.
//
// Beyond the design's menu: Pause (P and the Pause key; also when the window is minimised or
// the game loses the focus, unless "Automatisch pausieren" is off), keyboard play (arrow keys,
// Space and Enter), the group preview and sounds on or off. The options are remembered in the
// file Einstellungen::Optionendatei.

#include <QElapsedTimer>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "game/gui/spieloptionen.h"
#include "game/spielablauf.h"

class QAction;
class QLabel;
class QMenu;

namespace nirq {

class TformHigh;
class TformName;
class TformUeber;
class TNQDirectSound;
class TNQSiebenSeg2;
class TLabel90;

class TformHilfe;
class TSpieltimer;

// The board's paint area: shows the game's screen image with the game's overlay and reports
// mouse presses and moves.
class TPaintBox : public QWidget {
    Q_OBJECT

public:
    TPaintBox(const QImage& bild, QWidget* eltern);
    std::function<void(int x, int y)> MausGedrueckt;
    std::function<void(int x, int y)> MausBewegt;
    std::function<void()> MausWeg;
    std::function<void(QPainter&)> Ueberlagerung;

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    void mousePressEvent(QMouseEvent* ereignis) override;
    void mouseMoveEvent(QMouseEvent* ereignis) override;
    void leaveEvent(QEvent* ereignis) override;

private:
    const QImage& FBild;
};

class TformMain : public QMainWindow, private Spielfenster {
    Q_OBJECT

public:
    struct Einstellungen {
        // Sounds, help, order assistant and (when writable) the highscore file lie here.
        std::filesystem::path Programmordner;
        // Where the highscore file goes when the program's folder is not writable.
        std::filesystem::path Datenordner;
        std::uint32_t Seed = 0;  // of the random source
        // Remembers the menu's options between runs; empty: the defaults, remembered nowhere.
        std::filesystem::path Optionendatei;
    };

    explicit TformMain(const Einstellungen& einstellungen, QWidget* eltern = nullptr);
    ~TformMain() override;

    const TSpielablauf& Ablauf() const { return *FAblauf; }
    // For tests and tools that set up a board or drive the game's handlers themselves.
    TSpielablauf& Ablauf() { return *FAblauf; }
    TformName& FormName() { return *formName; }
    TformHigh& FormHigh() { return *formHigh; }
    TformUeber& FormUeber() { return *formUeber; }
    TformHilfe& FormHilfe() { return *formHilfe; }
    const tSpieloptionen& Optionen() const { return FOptionen; }

    TPaintBox* PaintBox1 = nullptr;
    TNQSiebenSeg2* NQSiebenSeg21 = nullptr;  // Punkte
    TNQSiebenSeg2* NQSiebenSeg22 = nullptr;  // Spalten
    TNQSiebenSeg2* NQSiebenSeg23 = nullptr;  // Spaltenziel
    std::array<QLabel*, 3> Banner{};         // Image1 .. Image3
    QAction* NeuesSpiel1 = nullptr;
    QAction* Pause1 = nullptr;
    QAction* AutomatischPausieren1 = nullptr;
    QAction* Tastatur1 = nullptr;
    QAction* Beenden1 = nullptr;
    QAction* Highscore1 = nullptr;
    QAction* Gruppenvorschau1 = nullptr;
    QAction* Klaenge1 = nullptr;
    QAction* Hilfe2 = nullptr;
    QAction* Bestellassistent1 = nullptr;
    QAction* ber1 = nullptr;

    // Saves the highscore table as closing the window does, without closing it.
    void Sichern() { FAblauf->FormClose(); }

    // Shows the help page beside the program at the anchor `thema` in the help window.
    void ZeigeHilfe(const char* thema);
    void WebseiteOeffnen();
    void Bestellassistent1Click();

protected:
    void showEvent(QShowEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;
    void changeEvent(QEvent* ereignis) override;
    // Keyboard play.
    void keyPressEvent(QKeyEvent* ereignis) override;
    // Clicks on the banners.
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void FormCreate();
    void ControlsAnlegen();
    void MenueAnlegen();
    void OptionenMenueAnlegen(QMenu* datei, QMenu* ansicht);
    void OptionAendern(bool tSpieloptionen::*option, bool an);
    void OptionenAnwenden();
    void TimerStarten();
    void AutomatischPausieren();

    // Spielfenster
    void SoundAbspielen(const std::filesystem::path& datei) override;
    void AnzeigeSetzen(Anzeige anzeige, std::int32_t wert) override;
    void BildZeigen() override;
    void Warten(int millisekunden) override;
    void NachrichtenVerarbeiten() override;
    std::uint32_t Millisekunden() override;
    std::string NameErfragen() override;
    std::string Spielername() override;
    void HighscoreZeigen() override;
    void BannerZeigen(int nummer) override;
    void PauseGeaendert(bool pausiert) override;

    Einstellungen FEinstellungen;
    tSpieloptionen FOptionen;
    TZufall FZufall;
    std::unique_ptr<TSpielablauf> FAblauf;
    TNQDirectSound* FSound = nullptr;
    TformHigh* formHigh = nullptr;
    TformName* formName = nullptr;
    TformUeber* formUeber = nullptr;
    TformHilfe* formHilfe = nullptr;
    TSpieltimer* Timer1 = nullptr;
    TSpieltimer* sequenztimer = nullptr;
    TSpieltimer* abkassiertimer = nullptr;
    QElapsedTimer FUhr;
    bool FGezeigt = false;
};

}  // namespace nirq
