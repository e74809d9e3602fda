#include "platform/handlerguard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QWidget>
#include <new>
#include <vector>

namespace nirq {
namespace {

struct GuardState {
    std::exception_ptr error;
    // Guarded loops that are running, innermost last.
    std::vector<QEventLoop*> loops;
};

GuardState& state() {
    static GuardState guard;
    return guard;
}

// Ends `loop` when the window it watches is hidden (closing hides it).
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Minimising sends a hide event too, but the window stays visible.
        if (event->type() == QEvent::Hide && !static_cast<QWidget*>(watched)->isVisible()) {
            loop_.exit(0);
        }
        return false;
    }

private:
    QEventLoop& loop_;
};

}  // namespace

void keepHandlerError(std::exception_ptr error) noexcept {
    GuardState& guard = state();
    if (!guard.error) {
        guard.error = std::move(error);
    }
    if (!guard.loops.empty()) {
        guard.loops.back()->exit(1);
    } else if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(1);  // the main loop, started by execApplication
    }
    // Without any running loop (a handler run by processEvents) the error waits to be taken.
}

int runEventLoop(QEventLoop& loop) {
    rethrowHandlerError();
    GuardState& guard = state();
    guard.loops.push_back(&loop);
    const int code = loop.exec();
    std::erase(guard.loops, &loop);
    rethrowHandlerError();
    return code;
}

void runModal(QWidget& window) {
    QEventLoop loop;
    // A watcher that is gone drops out of the window's event filters by itself.
    HideWatcher watcher(loop);
    window.installEventFilter(&watcher);
    QObject::connect(&window, &QObject::destroyed, &loop, [&loop] { loop.exit(0); });
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    runEventLoop(loop);
}

int execDialog(QDialog& dialog) {
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, [&loop](int result) { loop.exit(result); });
    QObject::connect(&dialog, &QObject::destroyed, &loop, [&loop] { loop.exit(QDialog::Rejected); });
    dialog.setModal(true);
    dialog.show();
    return runEventLoop(loop);
}

int execApplication() {
    rethrowHandlerError();
    const int code = QApplication::exec();
    rethrowHandlerError();
    return code;
}

void rethrowHandlerError() {
    if (std::exception_ptr error = takeHandlerError()) {
        std::rethrow_exception(error);
    }
}

std::exception_ptr takeHandlerError() noexcept {
    return std::exchange(state().error, nullptr);
}

}  // namespace nirq
