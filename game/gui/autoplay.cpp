/*
 * A repeating timer plays the game one step at a time. A tick first answers an open modal dialog;
 * without one it reports what changed since the last look, checks whether the time is up, and then
 * acts on the state of the game. Moves take the player's own routes: the menu action, the dialog
 * buttons and mouse events sent to the board. The state and level last seen are kept between
 * ticks, so that a change is reported once.
 */
#include "game/gui/autoplay.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMouseEvent>

#include "game/autospieler.h"
#include "game/gui/formhigh.h"
#include "game/gui/formmain.h"
#include "game/gui/formname.h"
#include "platform/codepage.h"
#include "platform/handlerguard.h"
#include "widgets/nqbutton.h"

namespace nirq {

namespace {

// The player's name in the highscore table.
constexpr const char* Spielername = "Autoplay";
// After a game over, the name dialog comes after two seconds; a new game waits until then.
constexpr int PauseNachSpielende = 4000;

// "1 Punkt", "12 Punkte": the count, right-aligned in `breite` places, and the noun that agrees.
QString Anzahl(int zahl, const char* einzahl, const char* mehrzahl, int breite = 0) {
    return QStringLiteral("%1 %2").arg(zahl, breite).arg(QString::fromUtf8(zahl == 1 ? einzahl : mehrzahl));
}

}  // namespace

TAutoplay::TAutoplay(TformMain& fenster, int sekunden, std::FILE* ausgabe, QObject* eltern)
    : QObject(eltern), FFenster(fenster), FSekunden(sekunden), FAusgabe(ausgabe) {
    // Both clocks start before the first tick, because the elapsed time of a QElapsedTimer that
    // was not started is undefined.
    FUhr.start();
    FSeitSpielende.start();
    Melden(
        QStringLiteral("Schollix spielt %1 lang von selbst.").arg(Anzahl(sekunden, "Sekunde", "Sekunden")));
    connect(&FTakt, &QTimer::timeout, this, guarded([this] { Zug(); }));
    FTakt.start(Takt);
}

void TAutoplay::Melden(const QString& zeile) {
    std::fprintf(FAusgabe, "%s\n", zeile.toUtf8().constData());
    // Flushed line by line, so that a report sent to a file or pipe can be followed while the game
    // runs.
    std::fflush(FAusgabe);
}

// A tick that answers a dialog does nothing else, not even the time check, so the run can last a
// little longer than FSekunden.
void TAutoplay::Zug() {
    if (FBeendet || DialogBeantworten()) {
        return;
    }
    Beobachten();
    // 1000LL makes the product 64 bits wide: 3000000 seconds give 3000000000 ms, too much for a
    // 32-bit int.
    if (FUhr.elapsed() >= 1000LL * FSekunden) {
        Beenden();
        return;
    }
    const TSpielablauf& ablauf = FFenster.Ablauf();
    switch (ablauf.Zustand()) {
        case Spielzustand::KeinSpiel:
            // The first game starts at once. Later ones wait for the clock that Beobachten, just
            // run in this tick, restarts when it sees a game end.
            if (FSpiele == 0 || FSeitSpielende.elapsed() >= PauseNachSpielende) {
                FFenster.NeuesSpiel1->trigger();
            }
            break;
        case Spielzustand::Laeuft:
            if (!ablauf.Eingabesperre()) {
                if (const auto zelle = WertvollsteGruppe(ablauf.Spiel().Spielfeld)) {
                    Klicken(QPoint(Zellbreite * zelle->Spalte + Zellbreite / 2,
                                   Zellhoehe * zelle->Zeile + Zellhoehe / 2));
                }
            }
            break;
        case Spielzustand::WarteAufKlick:
            Klicken(QPoint(Spielflaeche.width() / 2, Spielflaeche.height() / 2));
            break;
        default:
            break;
    }
}

bool TAutoplay::DialogBeantworten() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) {
        return false;
    }
    if (dialog == &FFenster.FormName()) {
        FFenster.FormName().NameSetzen(Spielername);
        FFenster.FormName().NQButton1->click();
    } else if (dialog == &FFenster.FormHigh()) {
        FFenster.FormHigh().NQButton1->click();
    } else {
        dialog->close();  // a message box: OK, or No to a question
    }
    return true;
}

// Compares with the previous tick, so a state that comes and goes between two ticks stays
// unreported. A new game is tested before a new level: the step from no game to level 1 gives the
// game line alone.
void TAutoplay::Beobachten() {
    const TSpielablauf& ablauf = FFenster.Ablauf();
    const Spielzustand zustand = ablauf.Zustand();
    const TSpiel& spiel = ablauf.Spiel();
    if (zustand == FZustand && spiel.Level == FLevel) {
        return;
    }
    if (zustand == Spielzustand::Laeuft && FZustand == Spielzustand::KeinSpiel) {
        ++FSpiele;
        Melden(QStringLiteral("Spiel %1 beginnt.").arg(FSpiele));
    } else if (zustand == Spielzustand::Laeuft && spiel.Level != FLevel) {
        Melden(QStringLiteral("Level %1 beginnt.").arg(spiel.Level));
    } else if (zustand == Spielzustand::StufeKomplett) {
        Melden(QStringLiteral("Level %1 geschafft: %2.")
                   .arg(spiel.Level)
                   .arg(Anzahl(spiel.Punkte, "Punkt", "Punkte")));
    } else if (zustand == Spielzustand::KeinSpiel && FZustand != Spielzustand::KeinSpiel) {
        Melden(QStringLiteral("Spiel %1 beendet in Level %2 mit %3.")
                   .arg(FSpiele)
                   .arg(spiel.Level)
                   .arg(Anzahl(spiel.Punkte, "Punkt", "Punkten")));
        FSeitSpielende.restart();
    }
    FZustand = zustand;
    FLevel = spiel.Level;
}

void TAutoplay::Klicken(QPoint ort) {
    QWidget* brett = FFenster.PaintBox1;
    const QPointF global = brett->mapToGlobal(QPointF(ort));
    QMouseEvent druck(QEvent::MouseButtonPress, QPointF(ort), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack, and
    // the press is fully handled before the release is built.
    QCoreApplication::sendEvent(brett, &druck);
    QMouseEvent los(QEvent::MouseButtonRelease, QPointF(ort), global, Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(brett, &los);
}

void TAutoplay::Beenden() {
    FBeendet = true;
    FTakt.stop();
    const TSpiel& spiel = FFenster.Ablauf().Spiel();
    Melden(QStringLiteral("Nach %1: Spiel %2, Level %3, %4.")
               .arg(Anzahl(FSekunden, "Sekunde", "Sekunden"))
               .arg(FSpiele)
               .arg(spiel.Level)
               .arg(Anzahl(spiel.Punkte, "Punkt", "Punkte")));
    FFenster.close();  // saves the highscore table, also a result that waits for its name
    // The window object must outlive close(), as the table is read from it here.
    const THighscore& tabelle = FFenster.Ablauf().Highscore();
    Melden(QStringLiteral("Highscore (%1):").arg(QString::fromStdString(tabelle.Datei().string())));
    for (int platz = 1; platz <= THighscore::Plaetze; ++platz) {
        const tHighscoreEintrag& eintrag = tabelle.Eintrag(platz);
        // Places are padded to 2 characters on the left, names to 12 on the right: "Autoplay" gets
        // four spaces, and a longer name is not cut.
        Melden(QStringLiteral("%1. %2 %3, Level %4, %5")
                   .arg(platz, 2)
                   .arg(ansiToQString(eintrag.Name.Text()), -12)
                   .arg(Anzahl(eintrag.Punkte, "Punkt", "Punkte", 8))
                   .arg(eintrag.Level)
                   .arg(ansiToQString(eintrag.Datum.Text())));
    }
}

}  // namespace nirq
