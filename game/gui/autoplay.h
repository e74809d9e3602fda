#pragma once
// The game playing itself (schollix --autoplay SECONDS): it starts a game from the menu, clicks
// the most valuable group it sees with real mouse events, starts the next level, answers the
// dialogs, and starts a new game after each game over. It reports the levels and scores as
// they come; when the time is up it closes the window, which saves the highscore table, and
// prints the table.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdio>

#include "game/spielablauf.h"

namespace nirq {

class TformMain;

class TAutoplay : public QObject {
    Q_OBJECT

public:
    static constexpr int Takt = 250;  // milliseconds between two moves

    // Starts playing at once; `ausgabe` takes the report (UTF-8).
    TAutoplay(TformMain& fenster, int sekunden, std::FILE* ausgabe, QObject* eltern = nullptr);

private:
    void Zug();
    bool DialogBeantworten();
    void Beobachten();
    void Klicken(QPoint ort);
    void Beenden();
    void Melden(const QString& zeile);

    TformMain& FFenster;
    int FSekunden;
    std::FILE* FAusgabe;
    QTimer FTakt;
    QElapsedTimer FUhr;
    QElapsedTimer FSeitSpielende;
    int FSpiele = 0;
    Spielzustand FZustand = Spielzustand::KeinSpiel;
    std::int32_t FLevel = 0;
    bool FBeendet = false;
};

}  // namespace nirq
