// The guard of Qt handlers: errors leave the event loop and reach the code that started it.
#include "platform/handlerguard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <stdexcept>

#include "script/script_error.h"
#include "support/qttest.h"

namespace nirq {
namespace {

class HandlerGuard : public testing::QtTest {
protected:
    void TearDown() override { takeHandlerError(); }

    // Runs `handler` as a guarded timer handler once the next loop runs.
    static void later(std::function<void()> handler, int milliseconds = 0) {
        QTimer::singleShot(milliseconds, qApp, guarded(std::move(handler)));
    }
};

TEST_F(HandlerGuard, AnErrorEndsTheLoopAndIsThrownWhereTheLoopStarted) {
    later([] { throw std::runtime_error("Fehler im Griff \xC3\xA4"); });
    later([] { throw std::runtime_error("der zweite"); });
    QEventLoop loop;
    try {
        runEventLoop(loop);
        FAIL() << "the loop ended without the error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Fehler im Griff \xC3\xA4");
    }
    // The second error, raised before the loop returned, is dropped; nothing waits any more.
    EXPECT_EQ(takeHandlerError(), nullptr);

    QEventLoop quiet;
    later([&quiet] { quiet.exit(7); });
    EXPECT_EQ(runEventLoop(quiet), 7);
}

// An error in a modal window's handler ends that window's loop only; the code that showed the
// window decides. Passed on into a guarded handler, it ends the next loop out.
TEST_F(HandlerGuard, NestedLoopsEndOneAtATime) {
    QWidget window;
    std::string caught;
    later([&] {
        later([] { throw ScriptError("Division durch 0"); }, 20);
        try {
            runModal(window);
        } catch (const std::exception& error) {
            caught = error.what();
        }
        EXPECT_TRUE(window.isVisible());
        window.close();
        later([&] { throw std::logic_error("weiter"); });
        runModal(window);  // throws at once: the error of the handler before
    });
    QEventLoop outer;
    EXPECT_THROW(runEventLoop(outer), std::logic_error);
    EXPECT_EQ(caught, "Division durch 0");
}

TEST_F(HandlerGuard, ModalWindowsAndDialogsReturnWhenClosed) {
    QWidget window;
    later([&] { window.close(); }, 10);
    runModal(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);

    auto destroyed = std::make_unique<QWidget>();
    later([&] { destroyed.reset(); }, 10);
    runModal(*destroyed);
    EXPECT_EQ(destroyed, nullptr);

    QDialog dialog;
    later([&] { dialog.done(3); }, 10);
    EXPECT_EQ(execDialog(dialog), 3);
}

TEST_F(HandlerGuard, GuardedFunctorsTakeTheSignalsArguments) {
    QObject source;
    int fired = 0;
    QObject::connect(&source, &QObject::objectNameChanged, guarded([&] { ++fired; }));
    QObject::connect(&source, &QObject::objectNameChanged,
                     guarded([&](const QString& name) { fired += static_cast<int>(name.size()); }));
    source.setObjectName(QStringLiteral("abc"));
    EXPECT_EQ(fired, 4);
}

// Without a running loop the error waits: for handlers run by processEvents.
TEST_F(HandlerGuard, WithoutALoopTheErrorWaitsToBeTaken) {
    later([] { throw std::runtime_error("wartet"); });
    QCoreApplication::processEvents();
    EXPECT_THROW(rethrowHandlerError(), std::runtime_error);
    EXPECT_NO_THROW(rethrowHandlerError());
}

TEST_F(HandlerGuard, MessagesAreReadAsUtf8) {
    const auto message = [](auto error) { return errorMessage(std::make_exception_ptr(error)); };
    EXPECT_EQ(message(ScriptError("Ung\xFCltiger Wert")), QStringLiteral(u"Ung\u00FCltiger Wert"));
    EXPECT_EQ(message(std::runtime_error("Gr\xC3\xBC\xC3\x9F"
                                         "e")),
              QStringLiteral(u"Gr\u00FC\u00DFe"));
    EXPECT_EQ(message(std::bad_alloc()), QStringLiteral("Zu wenig Arbeitsspeicher!"));
    EXPECT_EQ(message(42), QStringLiteral("Ein unbekannter Fehler hat das Programm beendet."));
}

}  // namespace
}  // namespace nirq
