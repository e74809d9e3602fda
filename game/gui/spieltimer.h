#pragma once
// A timer of the game that can stand still: while it stands it keeps what was left of its
// interval, and when it runs on, its next tick comes after that rest, the following ones at the
// full interval again. So a pause never gives the player a fresh interval.

#include <QTimer>

namespace nirq {

class TSpieltimer : public QTimer {
    Q_OBJECT

public:
    // `name` becomes the object name, by which tests find the timer to tick it by hand.
    TSpieltimer(const QString& name, int intervall, QObject* eltern);

    // Stands still, keeping the rest of the interval; a timer that stands or is stopped stays so.
    void Anhalten();
    // Runs on after the kept rest; only a timer that stands.
    void Weiter();
    bool Steht() const { return FRest >= 0; }

private:
    int FIntervall;
    int FRest = -1;  // the rest while standing, else -1
};

}  // namespace nirq
