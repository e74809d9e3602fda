// game_screenshots OUTPUT_FOLDER
// Pictures of the game's windows for looking at them: the main window during play, with the
// level banner, paused, with the keyboard frame and the group preview, and after game over; the
// player-name dialog, the highscore list, the about box and the help window. Run it under Xvfb
// to see the fonts a desktop has; offscreen works too.

#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "game/autospieler.h"
#include "game/gui/formhigh.h"
#include "game/gui/formhilfe.h"
#include "game/gui/formmain.h"
#include "game/gui/formname.h"
#include "game/gui/formueber.h"
#include "platform/messagebox.h"
#include "support/boxrecorder.h"

namespace {

using namespace nirq;

bool Speichern(QWidget& fenster, const QString& ordner, const char* name) {
    QApplication::processEvents();
    const QString pfad = ordner + u'/' + QString::fromLatin1(name) + QStringLiteral(".png");
    if (!fenster.grab().save(pfad)) {
        std::fprintf(stderr, "game_screenshots: cannot write %s\n", qPrintable(pfad));
        return false;
    }
    return true;
}

// Steps the screen effects as their timer would.
void Effektschritte(TSpielablauf& ablauf, int anzahl) {
    for (int i = 0; i < anzahl; ++i) {
        ablauf.sequenztimerTimer();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString ordner = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(ordner);
    testing::SilentMessages still;
    const ScopedApplicationMessages installiert(&still);

    const std::filesystem::path programm = QDir::tempPath().toStdString() + "/schollix-screenshots";
    std::filesystem::create_directories(programm);
    // The help page and its pictures, as they lie beside the game in bin/.
    const std::filesystem::path bin = QCoreApplication::applicationDirPath().toStdString();
    std::error_code ignoriert;
    std::filesystem::copy(bin / "schollix.html", programm / "schollix.html",
                          std::filesystem::copy_options::overwrite_existing, ignoriert);
    std::filesystem::copy(
        bin / "hilfe", programm / "hilfe",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
        ignoriert);
    TformMain fenster({programm, programm / "daten", 2004, {}});
    fenster.show();
    if (!QTest::qWaitForWindowExposed(&fenster)) {
        std::fprintf(stderr, "game_screenshots: the window does not show\n");
        return 1;
    }
    TSpielablauf& ablauf = fenster.Ablauf();

    // During play: a game a few pushes old, a gold group just cleared, a stone just dropped.
    fenster.NeuesSpiel1->trigger();
    for (int i = 0; i < 6; ++i) {
        ablauf.Timer1Timer();
    }
    if (const auto gruppe = WertvollsteGruppe(ablauf.Spiel().Spielfeld)) {
        ablauf.PaintBox1MouseDown(Zellbreite * gruppe->Spalte + 10, Zellhoehe * gruppe->Zeile + 10);
    }
    Effektschritte(ablauf, 4);
    bool gut = Speichern(fenster, ordner, "main_play");

    // The level banner, two thirds grown.
    ablauf.Spiel().Spalten = ablauf.Spiel().Spaltenziel;
    ablauf.Timer1Timer();
    Effektschritte(ablauf, 20);
    gut = Speichern(fenster, ordner, "main_banner") && gut;

    // Paused: the board hidden behind the banner.
    Effektschritte(ablauf, 60);
    fenster.NeuesSpiel1->trigger();
    for (int i = 0; i < 8; ++i) {
        ablauf.Timer1Timer();
    }
    ablauf.Pausieren();
    gut = Speichern(fenster, ordner, "main_pause") && gut;
    ablauf.Fortsetzen();

    // The keyboard frame on the most valuable group, with the group preview.
    ablauf.GruppenvorschauSetzen(true);
    if (const auto gruppe = WertvollsteGruppe(ablauf.Spiel().Spielfeld)) {
        ablauf.RahmenBewegen(0, 0);
        ablauf.RahmenBewegen(gruppe->Spalte - 1, gruppe->Zeile - TSpielfeld::AnzahlZeilen);
    }
    gut = Speichern(fenster, ordner, "main_preview") && gut;
    ablauf.RahmenVerbergen();
    ablauf.GruppenvorschauSetzen(false);

    // Game over over a full board.
    ablauf.Spiel().Spielfeld = TSpielfeld();
    for (int spalte = 1; spalte <= TSpielfeld::SichtbareSpalten; ++spalte) {
        ablauf.Spiel().SpalteFuellen(spalte);
    }
    ablauf.Spiel().Punkte = 0;
    ablauf.Timer1Timer();
    Effektschritte(ablauf, 20);
    gut = Speichern(fenster, ordner, "main_game_over") && gut;

    fenster.ZeigeHilfe("hauptue");
    gut = Speichern(fenster.FormHilfe(), ordner, "help_window") && gut;
    fenster.FormHilfe().hide();

    fenster.FormName().show();
    gut = Speichern(fenster.FormName(), ordner, "name_dialog") && gut;
    fenster.FormName().hide();
    fenster.FormHigh().show();
    gut = Speichern(fenster.FormHigh(), ordner, "highscore_dialog") && gut;
    fenster.FormHigh().hide();
    fenster.FormUeber().show();
    gut = Speichern(fenster.FormUeber(), ordner, "about_box") && gut;
    fenster.FormUeber().hide();
    fenster.close();
    std::filesystem::remove_all(programm);
    return gut ? 0 : 1;
}
