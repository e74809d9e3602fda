#pragma once
// Qt never sees an exception. Every Qt handler of both programs (slots, timer ticks, event
// handlers that run program code) goes through runGuarded. An exception that a handler throws is
// kept there, the innermost event loop started by runEventLoop (or, without one, the
// application's main loop) is told to end, and the code that started that loop throws the error
// again: it travels on as if the handler had thrown it in that code.
//
//     connect(timer, &QTimer::timeout, this, guarded([this] { tick(); }));
//     ...
//     QEventLoop loop;
//     runEventLoop(loop);  // throws what tick() threw
//
// Only the first error is kept until it is thrown again; errors of handlers that run meanwhile
// are dropped, being mostly consequences of the first. what() of every exception that reaches
// the guard is UTF-8 text; errorMessage() turns it into the text to show.
//
// Everything here belongs to the GUI thread.

#include <QString>
#include <concepts>
#include <exception>
#include <utility>

#include "platform/errormessage.h"

class QDialog;
class QEventLoop;
class QWidget;

namespace nirq {

// Keeps `error` unless an error is already kept, and ends the innermost guarded event loop.
void keepHandlerError(std::exception_ptr error) noexcept;

template <class Handler>
void runGuarded(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        keepHandlerError(std::current_exception());
    }
}

// `handler` as a functor for QObject::connect that runs it through runGuarded. The functor takes
// the arguments `handler` takes, so Qt passes a signal's leading arguments as usual.
template <class Handler>
auto guarded(Handler handler) {
    return [handler = std::move(handler)](
        auto&&... arguments) mutable requires std::invocable<Handler&, decltype(arguments)...> {
        runGuarded([&] { handler(std::forward<decltype(arguments)>(arguments)...); });
    };
}

// Runs `loop` until it is told to exit or a guarded handler fails, and gives exit()'s code or
// throws that handler's error. An error already kept is thrown at once.
int runEventLoop(QEventLoop& loop);

// Shows `window` application-modal and runs an event loop (runEventLoop) until it is hidden,
// closed or destroyed. Throws the error of a guarded handler that ended the loop.
void runModal(QWidget& window);

// QDialog::exec through runEventLoop: the dialog's result code.
int execDialog(QDialog& dialog);

// The application's main loop (QApplication::exec): its exit code, or the error of a guarded
// handler that failed while no other guarded loop ran.
int execApplication();

// Throws the kept error, if any, and forgets it. For code that runs handlers synchronously (a
// signal emitted directly) and must not go on after one failed.
void rethrowHandlerError();

// Takes the kept error out (null when there is none). For tests that run handlers with
// processEvents.
std::exception_ptr takeHandlerError() noexcept;

}  // namespace nirq
