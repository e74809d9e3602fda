#include "game/gui/beendensignale.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "platform/handlerguard.h"

namespace nirq {

namespace {

constexpr std::array<int, 3> Signale = {SIGTERM, SIGINT, SIGHUP};

// The writing end of the pipe into the event loop; a signal handler may only write to it.
int schreibende = -1;

void Signalempfang(int) {
    const int fehlernummer = errno;
    const char zeichen = 1;
    [[maybe_unused]] const ssize_t geschrieben = ::write(schreibende, &zeichen, 1);
    errno = fehlernummer;
}

}  // namespace

struct TBeendenSignale::Zustand {
    std::array<int, 2> Paar{-1, -1};
    std::array<struct sigaction, Signale.size()> Vorher{};
    QSocketNotifier* Melder = nullptr;

    ~Zustand() {
        if (Melder != nullptr) {
            Melder->setEnabled(false);  // before its socket closes; the object goes with its parent
        }
        for (std::size_t i = 0; i < Signale.size(); ++i) {
            ::sigaction(Signale[i], &Vorher[i], nullptr);
        }
        schreibende = -1;
        for (int ende : Paar) {
            if (ende >= 0) {
                ::close(ende);
            }
        }
    }
};

void ProgrammBeenden(QWidget& hauptfenster) {
    hauptfenster.close();
    // Every loop of the thread ends, and none starts any more: a handler that goes on after its
    // box returned cannot open the next one.
    QCoreApplication::exit(0);
    QList<QPointer<QWidget>> offen;
    for (QWidget* fenster : QApplication::topLevelWidgets()) {
        if (fenster->isVisible()) {
            offen.append(fenster);
        }
    }
    for (const QPointer<QWidget>& fenster : offen) {
        if (fenster.isNull()) {
            continue;
        }
        if (auto* dialog = qobject_cast<QDialog*>(fenster.data())) {
            dialog->reject();
        } else {
            fenster->close();
        }
    }
}

TBeendenSignale::TBeendenSignale(std::function<void()> beenden, QObject* eltern)
    : QObject(eltern), FZustand(std::make_unique<Zustand>()) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, FZustand->Paar.data()) != 0) {
        throw std::runtime_error("no socket pair for the end signals");
    }
    schreibende = FZustand->Paar[0];
    FZustand->Melder = new QSocketNotifier(FZustand->Paar[1], QSocketNotifier::Read, this);
    connect(FZustand->Melder, &QSocketNotifier::activated, this,
            guarded([this, beenden = std::move(beenden)] {
                char puffer[16];
                while (::read(FZustand->Paar[1], puffer, sizeof puffer) > 0) {
                }
                beenden();
            }));
    struct sigaction aktion {};
    aktion.sa_handler = Signalempfang;
    sigemptyset(&aktion.sa_mask);
    aktion.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Signale.size(); ++i) {
        ::sigaction(Signale[i], &aktion, &FZustand->Vorher[i]);
    }
}

TBeendenSignale::~TBeendenSignale() = default;

}  // namespace nirq
