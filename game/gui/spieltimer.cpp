#include "game/gui/spieltimer.h"

#include <algorithm>

#include "platform/handlerguard.h"

namespace nirq {

TSpieltimer::TSpieltimer(const QString& name, int intervall, QObject* eltern)
    : QTimer(eltern), FIntervall(intervall) {
    setObjectName(name);
    setInterval(intervall);
    // A coarse timer may fire 5 % late: 350 ms on a push, and a rest kept over a pause would
    // grow by as much again.
    setTimerType(Qt::PreciseTimer);
    // Connected first, so it runs before the game's handler: after a tick that ended a rest the
    // timer starts its full interval again.
    connect(this, &QTimer::timeout, this, guarded([this] {
                if (interval() != FIntervall) {
                    setInterval(FIntervall);
                }
            }));
}

void TSpieltimer::Anhalten() {
    if (!isActive()) {
        return;
    }
    FRest = std::max(remainingTime(), 0);
    stop();
}

void TSpieltimer::Weiter() {
    if (FRest < 0) {
        return;
    }
    start(FRest);
    FRest = -1;
}

}  // namespace nirq
