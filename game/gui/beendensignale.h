#pragma once
// SIGTERM, SIGINT and SIGHUP end the game the way closing its window does: the signal is
// handed to the event loop, which runs `beenden` on the window's thread. ProgrammBeenden is
// what the game runs then.

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;
class QWidget;

namespace nirq {

// Closes the main window the normal way (which saves the highscore table), closes every other
// window and box that is still open (a question counts as answered with No), and ends the
// application's event loops, so that the process ends: boxes open at that moment, in loops
// nested inside each other, must not keep it alive.
void ProgrammBeenden(QWidget& hauptfenster);

class TBeendenSignale : public QObject {
    Q_OBJECT

public:
    // Installs the handlers; only one object may exist at a time. The former handlers come
    // back when it is destroyed.
    explicit TBeendenSignale(std::function<void()> beenden, QObject* eltern = nullptr);
    ~TBeendenSignale() override;

private:
    struct Zustand;
    std::unique_ptr<Zustand> FZustand;
};

}  // namespace nirq
