// The game's windows, offscreen, driven by real mouse and key events.
#include "game/gui/formmain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <csignal>
#include <functional>

#include "brett.h"
#include "game/gui/beendensignale.h"
#include "game/gui/formhigh.h"
#include "game/gui/formhilfe.h"
#include "game/gui/formname.h"
#include "game/gui/formueber.h"
#include "game/gui/hersteller.h"
#include "game/gui/spieltimer.h"
#include "platform/handlerguard.h"
#include "platform/messagebox.h"
#include "support/boxrecorder.h"
#include "support/temporaryhome.h"
#include "tests/widgets/recorders.h"
#include "widgets/hyperlink.h"
#include "widgets/nqbutton.h"
#include "widgets/nqsiebenseg2.h"

namespace nirq {
namespace {

using test::AlsText;
using test::Brett;

// Runs `handeln` on the next modal window as soon as it is open; the window must be closed by it.
void BeimNaechstenDialog(std::function<void(QWidget&)> handeln) {
    // Must be called before the dialog is opened, because opening blocks until the dialog closes.
    // The timer then polls from inside the dialog's own event loop. It lives on the heap since
    // this function has long returned by then.
    auto* warten = new QTimer();
    QObject::connect(warten, &QTimer::timeout, [warten, handeln = std::move(handeln)] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            // Stopped before the handler runs: the handler may let events through, and a timer
            // still running could call it a second time. deleteLater is used because the timer is
            // just emitting its signal.
            warten->stop();
            warten->deleteLater();
            handeln(*dialog);
        }
    });
    warten->start(5);
}

// One tick of a running timer, as its event loop would deliver it.
void Ticken(QTimer& timer) {
    // The event carries the timer's own id, which QTimer checks before it emits timeout. It is
    // delivered at once, so no test waits for the interval, and a stopped timer fails here instead
    // of ticking.
    ASSERT_TRUE(timer.isActive()) << timer.objectName().toStdString();
    QTimerEvent tick(timer.timerId());
    QCoreApplication::sendEvent(&timer, &tick);
}

// The share of pixels of the image that are nearly black.
double SchwarzerAnteil(const QImage& bild) {
    // Counts pixels with a grey value of 0 to 29 and returns a share from 0 to 1: 50 such pixels
    // in a picture of 10 by 10 give 0.5.
    int schwarz = 0;
    for (int y = 0; y < bild.height(); ++y) {
        for (int x = 0; x < bild.width(); ++x) {
            schwarz += qGray(bild.pixel(x, y)) < 30 ? 1 : 0;
        }
    }
    return static_cast<double>(schwarz) / (bild.width() * bild.height());
}

// Gives each test a main window over a programme folder of its own in a temporary home. Message
// boxes and requests to open addresses go to recorders, so tests can look at them afterwards.
class Hauptfenster : public ::testing::Test {
protected:
    // The sounds are linked, while the help page is copied: one test deletes it, and the high
    // score file is also written to this folder.
    void SetUp() override {
        programm = home.root() / "programm";
        std::filesystem::create_directories(programm);
        std::filesystem::create_directory_symlink(NIRQ_SOUND_DIR, programm / "sounds");
        std::filesystem::copy_file(NIRQ_HELP_PAGE, programm / "schollix.html");
        Oeffnen();
    }

    // Apart from SetUp so that a test can open a second window on the same folders and see what
    // the first one left there.
    void Oeffnen() {
        fenster = std::make_unique<TformMain>(
            TformMain::Einstellungen{programm, home.root() / "daten", 42, Optionen()});
        fenster->show();
        QApplication::setActiveWindow(fenster.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    }

    // The options live in the temporary home, never in the user's.
    std::filesystem::path Optionen() const { return home.root() / "config" / "schollix" / "schollix.conf"; }

    TSpielablauf& Ablauf() { return fenster->Ablauf(); }
    // Looks the timer up by its object name; the name must exist, as the result is dereferenced
    // without a check.
    QTimer& Timer(const char* name) { return *fenster->findChild<QTimer*>(QString::fromLatin1(name)); }

    // Returns when the key has been handled. A key that opens a modal dialog therefore comes back
    // after the dialog has closed, and its handler must be set up before.
    void Taste(Qt::Key taste) { QTest::keyClick(fenster.get(), taste); }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // window goes while the recorders and the temporary home still exist.
    testing::TemporaryHome home;
    std::filesystem::path programm;
    testing::BoxRecorder boxen;
    ScopedApplicationMessages installiert{&boxen};
    OpenRecorder shell{true};
    std::unique_ptr<TformMain> fenster;
};

TEST_F(Hauptfenster, OpensWithItsLayoutAFullBoardAndOneBanner) {
    EXPECT_EQ(fenster->centralWidget()->size(), QSize(578, 522));
    EXPECT_EQ(fenster->PaintBox1->geometry(), QRect(32, 8, 537, 361));
    EXPECT_EQ(fenster->NQSiebenSeg21->geometry(), QRect(392, 384, 169, 32));
    EXPECT_EQ(fenster->NQSiebenSeg22->wert(), 2);
    EXPECT_EQ(fenster->NQSiebenSeg23->wert(), 18);
    // One banner shows at a time, but every banner has the same place, so changing them moves
    // nothing.
    int sichtbar = 0;
    for (QLabel* banner : fenster->Banner) {
        sichtbar += banner->isVisible() ? 1 : 0;
        EXPECT_EQ(banner->geometry(), QRect(67, 440, 468, 60));
    }
    EXPECT_EQ(sichtbar, 1);
    // With fonts of the design's metrics the texts fit where the design puts them.
    const QLabel* hinweis = fenster->findChild<QLabel*>(QStringLiteral("Label2"));
    ASSERT_NE(hinweis, nullptr);
    EXPECT_EQ(hinweis->geometry(), QRect(74, 504, 429, 13));
    EXPECT_LE(hinweis->sizeHint().width(), 429) << "the whole text shows";
    EXPECT_EQ(fenster->FormUeber().HyperLink1->pos(), QPoint(216, 336));
    const QLabel* neueste = nullptr;
    for (const QLabel* label : fenster->FormUeber().findChildren<QLabel*>()) {
        // This label is found by the start of its text. Its right edge must stay below 216, where
        // the link begins.
        neueste = label->text().startsWith(QStringLiteral("Neueste")) ? label : neueste;
    }
    ASSERT_NE(neueste, nullptr);
    EXPECT_LT(neueste->geometry().right(), 216) << "the link stands right of the text before it";

    EXPECT_EQ(Ablauf().Zustand(), Spielzustand::KeinSpiel);
    EXPECT_TRUE(boxen.boxes.empty()) << "sounds start, the table is new";
    const QStringList menues = {QStringLiteral("&Datei"), QStringLiteral("&Ansicht"),
                                QStringLiteral("&Hilfe")};
    QStringList gefunden;
    for (QAction* menue : fenster->menuBar()->actions()) {
        gefunden << menue->text();
    }
    EXPECT_EQ(gefunden, menues);
}

TEST_F(Hauptfenster, TitlesAreTheDesignsTheMainWindowIsFixedWithMinimiseOnly) {
    const std::vector<std::pair<QWidget*, QString>> fenstertitel = {
        {fenster.get(), QStringLiteral("Schollix 1.0")},
        {&fenster->FormHigh(), QStringLiteral("Die Besten...")},
        {&fenster->FormName(), QStringLiteral("Spielername")},
        {&fenster->FormUeber(), QStringLiteral("Über...")},
    };
    for (const auto& [widget, titel] : fenstertitel) {
        EXPECT_EQ(widget->windowTitle(), titel);
        // Equal minimum and maximum sizes are what keeps the window from being resized.
        EXPECT_EQ(widget->minimumSize(), widget->maximumSize()) << titel.toStdString() << " is fixed";
        EXPECT_FALSE(widget->windowFlags() & Qt::WindowMaximizeButtonHint) << titel.toStdString();
    }
    EXPECT_TRUE(fenster->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(fenster->size(), fenster->minimumSize());
    EXPECT_EQ(fenster->centralWidget()->size(), QSize(578, 522)) << "the client area is the design's";
    // Qt can append a display name of its own to the titles on the screen, which windowTitle()
    // would not show; so none may be set apart from the application's name.
    EXPECT_TRUE(QGuiApplication::applicationDisplayName() == QGuiApplication::applicationName() ||
                QGuiApplication::applicationDisplayName().isEmpty());
}

TEST_F(Hauptfenster, F2StartsAndAsksBeforeRestartingAClickPlays) {
    Taste(Qt::Key_F2);
    EXPECT_TRUE(boxen.boxes.empty());
    ASSERT_EQ(Ablauf().Zustand(), Spielzustand::Laeuft);

    // Brett puts its last string in row 10, so the pair of ones lies in row 9, where the click
    // goes. The pair brings 40 points: 7 + 40 = 47 on the display.
    Ablauf().Spiel().Spielfeld = Brett({"11", "23"});
    Ablauf().Spiel().Punkte = 7;
    QTest::mouseClick(fenster->PaintBox1, Qt::LeftButton, Qt::NoModifier, QPoint(40, 270));
    EXPECT_EQ(AlsText(Ablauf().Spiel().Spielfeld), AlsText(Brett({"23"})));
    EXPECT_EQ(fenster->NQSiebenSeg21->wert(), 47);

    // The answer is set before the key, because the recorder replies while the key is still being
    // handled.
    boxen.yesNoAnswer = MessageAnswer::No;
    Taste(Qt::Key_F2);
    ASSERT_EQ(boxen.boxes.size(), 1u);
    EXPECT_EQ(boxen.boxes[0].caption, "Frage");
    EXPECT_EQ(Ablauf().Spiel().Punkte, 47) << "No leaves the game running";
    boxen.yesNoAnswer = MessageAnswer::Yes;
    Taste(Qt::Key_F2);
    EXPECT_EQ(Ablauf().Spiel().Punkte, 0);
    EXPECT_EQ(fenster->NQSiebenSeg21->wert(), 0);
}

TEST_F(Hauptfenster, F5ShowsTheListWhileTheGameGoesOn) {
    Taste(Qt::Key_F2);
    Ablauf().Spiel().Spielfeld = Brett({"11"});
    QTest::mouseClick(fenster->PaintBox1, Qt::LeftButton, Qt::NoModifier, QPoint(40, 300));
    // The points pop-up of the removed pair is still running; the test uses it to see whether
    // effects move on behind the list.
    ASSERT_EQ(Ablauf().Sequenzen().SequenzAnzahl(), 1);
    QStringList zeile1;
    int schrittVorher = 0;
    int schrittNachher = 0;
    // The handler may use the local variables by reference, since it runs and ends within the key
    // press further down.
    BeimNaechstenDialog([&](QWidget& dialog) {
        EXPECT_EQ(&dialog, &fenster->FormHigh());
        QTableWidget* liste = fenster->FormHigh().ListView1;
        for (int spalte = 0; spalte < liste->columnCount(); ++spalte) {
            zeile1 << liste->item(0, spalte)->text();
        }
        EXPECT_EQ(liste->item(9, 2)->text(), QStringLiteral("1"));
        // The timers go on behind the dialog: a tick of the effects' timer grows the pop-up.
        schrittVorher = Ablauf().Sequenzen().Sequenz(1).Schritt;
        Ticken(Timer("sequenztimer"));
        schrittNachher = Ablauf().Sequenzen().Sequenz(1).Schritt;
        EXPECT_TRUE(Timer("Timer1").isActive());
        // Closes the list; without it the F5 key press would never return.
        QTest::mouseClick(fenster->FormHigh().NQButton1, Qt::LeftButton);
    });
    Taste(Qt::Key_F5);
    // The texts were read while the list was open and are compared here; columns after the fourth
    // are left out.
    EXPECT_EQ(zeile1.mid(0, 4), (QStringList{QStringLiteral("1"), QStringLiteral("Noname"),
                                             QStringLiteral("10"), QStringLiteral("1")}));
    EXPECT_EQ(schrittNachher, schrittVorher + 1) << "the effects went on while the list was open";
    EXPECT_FALSE(fenster->FormHigh().isVisible());
    EXPECT_FALSE(Ablauf().Pausiert()) << "the game's own dialogs do not pause it";
}

TEST_F(Hauptfenster, HelpShowsInTheGamesOwnWindowAtTheMainTopic) {
    Taste(Qt::Key_F1);
    TformHilfe& hilfe = fenster->FormHilfe();
    ASSERT_TRUE(hilfe.isVisible());
    EXPECT_TRUE(shell.requests.empty()) << "no browser needed";
    // The expected address is the local file plus the topic as its fragment, so both page and
    // section are compared.
    QUrl seite = QUrl::fromLocalFile(QString::fromStdString((programm / "schollix.html").string()));
    seite.setFragment(QStringLiteral("hauptue"));
    EXPECT_EQ(hilfe.Browser->source(), seite);
    EXPECT_TRUE(hilfe.Browser->toPlainText().contains(QStringLiteral("Spielregeln")));
    EXPECT_EQ(hilfe.windowTitle(), QStringLiteral("Schollix – Hilfe"));
    hilfe.close();

    // From the modal about box the help window opens and takes input.
    BeimNaechstenDialog([&](QWidget& dialog) {
        EXPECT_EQ(&dialog, &fenster->FormUeber());
        QTest::mouseClick(fenster->FormUeber().NQButton2, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "help leaves the box open";
        ASSERT_TRUE(hilfe.isVisible());
        // A click through the window system on the link "Punkte" near the top of the page
        // moves the page to its section, which a window blocked by the box would not get.
        QTextCursor link = hilfe.Browser->document()->find(QStringLiteral("Punkte"));
        ASSERT_FALSE(link.isNull());
        // Two characters into the word, behind "Pu", so that the point clicked lies within the
        // link and not on its edge.
        link.setPosition(link.selectionStart() + 2);
        // cursorRect counts from the viewport of the browser, the click from the help window,
        // hence the mapping.
        const QPoint imFenster =
            hilfe.Browser->viewport()->mapTo(&hilfe, hilfe.Browser->cursorRect(link).center());
        QTest::mouseClick(hilfe.windowHandle(), Qt::LeftButton, Qt::NoModifier, imFenster);
        EXPECT_EQ(hilfe.Browser->source().fragment(), QStringLiteral("punkte"));
        // A scrolled page shows that the click really moved the view and did not just change the
        // address.
        EXPECT_GT(hilfe.Browser->verticalScrollBar()->value(), 0);
        QTest::mouseClick(fenster->FormUeber().HyperLink1, Qt::LeftButton);
        // Closes the about box, so that the trigger below can return.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    fenster->ber1->trigger();
    // Exactly one request, from the link: opening the help caused none.
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].target, HerstellerAdresse);

    // A missing page says so; the game goes on.
    hilfe.close();
    std::filesystem::remove(programm / "schollix.html");
    fenster->Hilfe2->trigger();
    EXPECT_FALSE(hilfe.isVisible());
    ASSERT_EQ(boxen.boxes.size(), 1u);
    EXPECT_EQ(boxen.boxes[0].text,
              "Die Hilfe wurde nicht gefunden:\r" + (programm / "schollix.html").string());
}

TEST_F(Hauptfenster, QuitAsksDuringAGameClosingByTheTitleBarSavesWithoutAsking) {
    Taste(Qt::Key_F2);
    boxen.yesNoAnswer = MessageAnswer::No;
    fenster->Beenden1->trigger();
    EXPECT_TRUE(fenster->isVisible());
    ASSERT_EQ(boxen.boxes.size(), 1u);
    // The text is in a one-byte encoding, where E4 is ä and F6 is ö. The literal is split after
    // \xF6 because the "c" that follows is a hexadecimal digit and would become part of the
    // escape.
    EXPECT_EQ(boxen.boxes[0].text,
              "Es l\xE4uft noch ein Spiel. M\xF6"
              "chten Sie es abbrechen und Schollix beenden?");

    // Nothing is written while the window stays open; the file appears with the close below.
    EXPECT_FALSE(std::filesystem::exists(programm / "highscore.dat"));
    fenster->close();  // what the title bar's close button does
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_EQ(boxen.boxes.size(), 1u) << "no question";
    EXPECT_EQ(testing::readFile(programm / "highscore.dat").size(), 996u);
}

TEST_F(Hauptfenster, NameDialogKeepsTheNameAndReturnsItHoweverItCloses) {
    TformName& dialog = fenster->FormName();
    EXPECT_EQ(dialog.Name(), "Spieler");
    // The dialog opens in NameErfragen further down, which waits until the handler has closed it.
    BeimNaechstenDialog([&](QWidget&) {
        dialog.Edit1->clear();
        QTest::keyClicks(dialog.Edit1, QStringLiteral("J"));
        // The ü goes in as an event with text but no known key; the edit field inserts the text of
        // the event.
        QTest::sendKeyEvent(QTest::Click, dialog.Edit1, Qt::Key_unknown, QStringLiteral("ü"), Qt::NoModifier);
        QTest::keyClicks(dialog.Edit1, QStringLiteral("rgen"));
        QTest::keyClick(dialog.Edit1, Qt::Key_Escape);
    });
    // Escape keeps the typed name as well. The edit field holds Unicode, the result one byte per
    // character, so ü comes back as FC.
    EXPECT_EQ(dialog.NameErfragen(), "J\xFCrgen");
    BeimNaechstenDialog([&](QWidget&) { QTest::keyClick(dialog.Edit1, Qt::Key_Return); });
    EXPECT_EQ(dialog.NameErfragen(), "J\xFCrgen") << "the name typed last is offered";
    // The third way out, closing the window, must also return the name, which is already in the
    // field when the dialog opens.
    BeimNaechstenDialog([&](QWidget& offen) {
        EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("Jürgen"));
        offen.close();
    });
    EXPECT_EQ(dialog.NameErfragen(), "J\xFCrgen");
}

TEST_F(Hauptfenster, EndSignalsCloseTheWindowTheNormalWay) {
    // Must exist before the signal is raised: without a handler SIGTERM would end the test process
    // itself.
    TBeendenSignale signale([this] { fenster->close(); });
    ASSERT_EQ(::raise(SIGTERM), 0);
    // The signal reaches the loop as an event; the game's timers keep events coming meanwhile.
    for (int i = 0; i < 1000 && fenster->isVisible(); ++i) {
        // Each pass sleeps until events arrive. The limit of 1000 passes turns a lost signal into
        // a failed check instead of an endless loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_EQ(testing::readFile(programm / "highscore.dat").size(), 996u);
}

TEST_F(Hauptfenster, AnEndSignalEndsTheProgramAlsoWithBoxesOpen) {
    // With nullptr in place of the recorder real boxes open and wait, each in an event loop of its
    // own, which the end of the program has to get out of.
    const ScopedApplicationMessages echteBoxen(nullptr);
    TBeendenSignale signale([this] { ProgrammBeenden(*fenster); });
    Taste(Qt::Key_F2);
    // Two boxes, the second opened while the first waits, as sound boxes stack up when a timer
    // fires behind a box; the signal comes while both are open. The first opens while no window
    // of the game is active (the player is in another program), so it has no parent window and
    // would outlive the main window.
    QApplication::setActiveWindow(nullptr);
    // showMessage blocks, so every step sets up the next one before it opens its box. The loop of
    // the first box then opens the second, and the loop of the second raises the signal.
    QTimer::singleShot(0, [] {
        QTimer::singleShot(0, [] {
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
            applicationMessages().showMessage("zweite", "Sound-Engine", MessageIcon::Error,
                                              MessageButtons::Ok);
        });
        applicationMessages().showMessage("erste", "Sound-Engine", MessageIcon::Error, MessageButtons::Ok);
    });
    // Should the boxes keep the process alive, the watchdog ends the loop and the test fails.
    bool wacheGeweckt = false;
    QTimer wache;
    wache.setSingleShot(true);
    QObject::connect(&wache, &QTimer::timeout, [&] {
        wacheGeweckt = true;
        // Closing the open windows ends the inner loops of the boxes, so that exit(1) can take
        // effect and the test fails instead of hanging.
        for (QWidget* offen : QApplication::topLevelWidgets()) {
            offen->close();
        }
        QCoreApplication::exit(1);
    });
    wache.start(30000);
    // 0 comes from the normal end, 1 would come from the watchdog.
    EXPECT_EQ(execApplication(), 0);
    EXPECT_FALSE(wacheGeweckt);
    // Looks at every top-level window, as a box without a parent is not closed along with the main
    // window.
    for (QWidget* offen : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(offen->isVisible()) << offen->windowTitle().toStdString();
    }
    EXPECT_EQ(testing::readFile(programm / "highscore.dat").size(), 996u);
}

TEST_F(Hauptfenster, PauseByKeyStopsEveryTimerKeepsTheRestAndHidesTheBoard) {
    Taste(Qt::Key_P);
    EXPECT_FALSE(Ablauf().Pausiert()) << "no pause while no game runs";
    EXPECT_FALSE(fenster->Pause1->isChecked());

    Taste(Qt::Key_F2);
    Ticken(Timer("sequenztimer"));
    // Read before the pause, because a stopped timer reports -1. After the pause the remaining
    // time can be at most this value.
    const int rest = Timer("Timer1").remainingTime();
    Taste(Qt::Key_P);
    ASSERT_TRUE(Ablauf().Pausiert());
    EXPECT_TRUE(fenster->Pause1->isChecked());
    for (const char* name : {"Timer1", "sequenztimer", "abkassiertimer"}) {
        EXPECT_FALSE(Timer(name).isActive()) << name;
    }
    // Columns 1 and 2 of a new game hold stones; the pause hides them.
    const QRect spalten12(Zellbreite, Zellhoehe, 2 * Zellbreite, 10 * Zellhoehe);
    // The game's own picture keeps the stones during the pause, so less than half of it is black;
    // the black cover is found in what the widget paints.
    EXPECT_LT(SchwarzerAnteil(Ablauf().Bildschirm().copy(spalten12)), 0.5);
    EXPECT_GT(SchwarzerAnteil(fenster->PaintBox1->grab().toImage().copy(spalten12)), 0.99)
        << "the board is hidden";

    Taste(Qt::Key_Pause);
    EXPECT_FALSE(Ablauf().Pausiert());
    for (const char* name : {"Timer1", "sequenztimer", "abkassiertimer"}) {
        EXPECT_TRUE(Timer(name).isActive()) << name;
    }
    EXPECT_LE(Timer("Timer1").remainingTime(), rest) << "the push comes after the rest, not a new 7 s";
    // Images of different formats compare as unequal, so the grabbed one is converted first.
    EXPECT_EQ(fenster->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32),
              Ablauf().Bildschirm())
        << "the board shows again";

    // The game pauses by itself when it loses the focus or the window is minimised, unless the
    // player switched that off.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(Ablauf().Pausiert());
    QTest::mouseClick(fenster->PaintBox1, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_FALSE(Ablauf().Pausiert()) << "a click on the hidden board goes on";
    fenster->showMinimized();
    // Lets the change of the window's state reach the game before the pause is checked.
    QApplication::processEvents();
    EXPECT_TRUE(Ablauf().Pausiert());
    fenster->showNormal();
    // The menu item also ends a pause that began by itself.
    fenster->Pause1->trigger();
    EXPECT_FALSE(Ablauf().Pausiert());
    // Switches the automatic pause off; the same signal that paused the game above must now leave
    // it running.
    fenster->AutomatischPausieren1->trigger();
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(Ablauf().Pausiert());
}

TEST_F(Hauptfenster, ArrowKeysAndSpaceClickTheFramedCell) {
    Taste(Qt::Key_F2);
    Ablauf().Spiel().Spielfeld = Brett({"11", "23"});
    Taste(Qt::Key_Space);  // shows the frame on the bottom left cell, clicks nothing
    EXPECT_EQ(Ablauf().Rahmen(), (tZelle{1, 10}));
    // Rows count from the top, so Up leads from (1, 10) to (1, 9) and Right to (2, 9), the second
    // stone of the pair, which Return then clicks.
    Taste(Qt::Key_Up);
    Taste(Qt::Key_Right);
    Taste(Qt::Key_Return);
    EXPECT_EQ(AlsText(Ablauf().Spiel().Spielfeld), AlsText(Brett({"23"})));
    EXPECT_EQ(fenster->NQSiebenSeg21->wert(), 40);

    // Switching keyboard play off also takes the frame away. The new board holds a removable pair,
    // so a key that still worked would change it.
    fenster->Tastatur1->trigger();
    EXPECT_FALSE(Ablauf().Rahmen().has_value());
    Ablauf().Spiel().Spielfeld = Brett({"11"});
    Taste(Qt::Key_Down);
    Taste(Qt::Key_Space);
    EXPECT_EQ(AlsText(Ablauf().Spiel().Spielfeld), AlsText(Brett({"11"}))) << "keyboard play is off";
}

TEST_F(Hauptfenster, OptionsAreRememberedBetweenRuns) {
    EXPECT_EQ(fenster->Optionen(), tSpieloptionen{}) << "the defaults at first";
    EXPECT_FALSE(fenster->Gruppenvorschau1->isChecked());
    EXPECT_TRUE(fenster->Klaenge1->isChecked());
    // Each of the four options is moved away from its default, so a second run that fell back to
    // the defaults would be noticed in every one.
    fenster->Gruppenvorschau1->trigger();
    fenster->Klaenge1->trigger();
    fenster->AutomatischPausieren1->trigger();
    fenster->Tastatur1->trigger();
    EXPECT_TRUE(Ablauf().Gruppenvorschau());
    EXPECT_FALSE(Ablauf().Klaenge());
    fenster->close();
    // Destroys the first window before the next is built; the assignment in Oeffnen alone would
    // create the new one while the old one still exists.
    fenster.reset();

    Oeffnen();
    // The one true value is the group preview, off by default and now on; the other three were on
    // and are now off.
    EXPECT_EQ(fenster->Optionen(), (tSpieloptionen{false, false, true, false}));
    EXPECT_TRUE(fenster->Gruppenvorschau1->isChecked());
    EXPECT_FALSE(fenster->Klaenge1->isChecked());
    EXPECT_FALSE(fenster->AutomatischPausieren1->isChecked());
    EXPECT_FALSE(fenster->Tastatur1->isChecked());
    EXPECT_TRUE(Ablauf().Gruppenvorschau());
    EXPECT_FALSE(Ablauf().Klaenge());
    EXPECT_TRUE(std::filesystem::exists(Optionen()));
}

}  // namespace
}  // namespace nirq
