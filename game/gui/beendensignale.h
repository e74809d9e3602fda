#pragma once
// SIGTERM, SIGINT and SIGHUP end the game the way closing its window does: the signal is
// handed to the event loop, which runs `beenden` on the window's thread.

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace nirq {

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
