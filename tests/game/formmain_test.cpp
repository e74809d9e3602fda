// The game's windows, offscreen, driven by real mouse and key events.
#include "game/gui/formmain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>

#include "brett.h"
#include "game/gui/beendensignale.h"
#include "game/gui/formhigh.h"
#include "game/gui/formname.h"
#include "game/gui/formueber.h"
#include "game/gui/hersteller.h"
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
    auto* warten = new QTimer();
    QObject::connect(warten, &QTimer::timeout, [warten, handeln = std::move(handeln)] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            warten->stop();
            warten->deleteLater();
            handeln(*dialog);
        }
    });
    warten->start(5);
}

class Hauptfenster : public ::testing::Test {
protected:
    void SetUp() override {
        programm = home.root() / "programm";
        std::filesystem::create_directories(programm);
        std::filesystem::create_directory_symlink(NIRQ_SOUND_DIR, programm / "sounds");
        fenster = std::make_unique<TformMain>(TformMain::Einstellungen{programm, home.root() / "daten", 42});
        fenster->show();
        QApplication::setActiveWindow(fenster.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    }

    TSpielablauf& Ablauf() { return fenster->Ablauf(); }

    void Taste(Qt::Key taste) { QTest::keyClick(fenster.get(), taste); }

    testing::TemporaryHome home;
    std::filesystem::path programm;
    testing::BoxRecorder boxen;
    ScopedApplicationMessages installiert{&boxen};
    OpenRecorder shell{true};
    std::unique_ptr<TformMain> fenster;
};

TEST_F(Hauptfenster, OpensWithItsLayoutAFullBoardAndOneBanner) {
    EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Schollix 1.0"));
    EXPECT_EQ(fenster->centralWidget()->size(), QSize(578, 522));
    EXPECT_EQ(fenster->PaintBox1->geometry(), QRect(32, 8, 537, 361));
    EXPECT_EQ(fenster->NQSiebenSeg21->geometry(), QRect(392, 384, 169, 32));
    EXPECT_EQ(fenster->NQSiebenSeg22->wert(), 2);
    EXPECT_EQ(fenster->NQSiebenSeg23->wert(), 18);
    int sichtbar = 0;
    for (QLabel* banner : fenster->Banner) {
        sichtbar += banner->isVisible() ? 1 : 0;
        EXPECT_EQ(banner->geometry(), QRect(67, 440, 468, 60));
    }
    EXPECT_EQ(sichtbar, 1);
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

TEST_F(Hauptfenster, F2StartsAndAsksBeforeRestartingAClickPlays) {
    Taste(Qt::Key_F2);
    EXPECT_TRUE(boxen.boxes.empty());
    ASSERT_EQ(Ablauf().Zustand(), Spielzustand::Laeuft);

    Ablauf().Spiel().Spielfeld = Brett({"11", "23"});
    Ablauf().Spiel().Punkte = 7;
    QTest::mouseClick(fenster->PaintBox1, Qt::LeftButton, Qt::NoModifier, QPoint(40, 270));
    EXPECT_EQ(AlsText(Ablauf().Spiel().Spielfeld), AlsText(Brett({"23"})));
    EXPECT_EQ(fenster->NQSiebenSeg21->wert(), 47);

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
    ASSERT_EQ(Ablauf().Sequenzen().SequenzAnzahl(), 1);
    QStringList zeile1;
    bool weiter = false;
    BeimNaechstenDialog([&](QWidget& dialog) {
        EXPECT_EQ(&dialog, &fenster->FormHigh());
        QTableWidget* liste = fenster->FormHigh().ListView1;
        for (int spalte = 0; spalte < liste->columnCount(); ++spalte) {
            zeile1 << liste->item(0, spalte)->text();
        }
        EXPECT_EQ(liste->item(9, 2)->text(), QStringLiteral("1"));
        // The timers go on behind the dialog: the score pop-up grows.
        const int schritt = Ablauf().Sequenzen().Sequenz(1).Schritt;
        QTest::qWait(100);
        weiter =
            Ablauf().Sequenzen().SequenzAnzahl() == 0 || Ablauf().Sequenzen().Sequenz(1).Schritt > schritt;
        QTest::mouseClick(fenster->FormHigh().NQButton1, Qt::LeftButton);
    });
    Taste(Qt::Key_F5);
    EXPECT_EQ(zeile1.mid(0, 4), (QStringList{QStringLiteral("1"), QStringLiteral("Noname"),
                                             QStringLiteral("10"), QStringLiteral("1")}));
    EXPECT_TRUE(weiter) << "the effects went on while the list was open";
    EXPECT_FALSE(fenster->FormHigh().isVisible());
}

TEST_F(Hauptfenster, F1AndTheAboutBoxOpenTheHelpBesideTheProgram) {
    Taste(Qt::Key_F1);
    ASSERT_EQ(shell.requests.size(), 1u);
    const std::string erwartet = "file://" + (programm / "schollix.html").string() + "#hauptue";
    EXPECT_EQ(shell.requests[0].target, erwartet);

    BeimNaechstenDialog([&](QWidget& dialog) {
        EXPECT_EQ(&dialog, &fenster->FormUeber());
        QTest::mouseClick(fenster->FormUeber().NQButton2, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "help leaves the box open";
        QTest::mouseClick(fenster->FormUeber().HyperLink1, Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    fenster->ber1->trigger();
    ASSERT_EQ(shell.requests.size(), 3u);
    EXPECT_EQ(shell.requests[1].target, erwartet);
    EXPECT_EQ(shell.requests[2].target, HerstellerAdresse);
}

TEST_F(Hauptfenster, BannersOpenTheMakersPageTheOrderAssistantReportsFailure) {
    QLabel* banner = nullptr;
    for (QLabel* b : fenster->Banner) {
        banner = b->isVisible() ? b : banner;
    }
    ASSERT_NE(banner, nullptr);
    QTest::mouseClick(banner, Qt::LeftButton);
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].target, HerstellerAdresse);

    fenster->Bestellassistent1->trigger();
    EXPECT_EQ(shell.requests.back().target, (programm / "ordalux").string());
    EXPECT_TRUE(boxen.boxes.empty()) << "it started";
    OpenRecorder fehlt(false);
    fenster->Bestellassistent1->trigger();
    EXPECT_EQ(boxen.boxes,
              (std::vector<testing::RecordedBox>{
                  {"Der Bestellassistent konnte nicht gestartet werden.", "Fehler", MessageIcon::Error}}));
}

TEST_F(Hauptfenster, QuitAsksDuringAGameClosingByTheTitleBarSavesWithoutAsking) {
    Taste(Qt::Key_F2);
    boxen.yesNoAnswer = MessageAnswer::No;
    fenster->Beenden1->trigger();
    EXPECT_TRUE(fenster->isVisible());
    ASSERT_EQ(boxen.boxes.size(), 1u);
    EXPECT_EQ(boxen.boxes[0].text,
              "Es l\xE4uft noch ein Spiel. M\xF6"
              "chten Sie es abbrechen und Schollix beenden?");

    EXPECT_FALSE(std::filesystem::exists(programm / "highscore.dat"));
    fenster->close();  // what the title bar's close button does
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_EQ(boxen.boxes.size(), 1u) << "no question";
    EXPECT_EQ(testing::readFile(programm / "highscore.dat").size(), 996u);
}

TEST_F(Hauptfenster, NameDialogKeepsTheNameAndReturnsItHoweverItCloses) {
    TformName& dialog = fenster->FormName();
    EXPECT_EQ(dialog.Name(), "Spieler");
    BeimNaechstenDialog([&](QWidget&) {
        dialog.Edit1->clear();
        QTest::keyClicks(dialog.Edit1, QStringLiteral("J"));
        QTest::sendKeyEvent(QTest::Click, dialog.Edit1, Qt::Key_unknown, QStringLiteral("ü"), Qt::NoModifier);
        QTest::keyClicks(dialog.Edit1, QStringLiteral("rgen"));
        QTest::keyClick(dialog.Edit1, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.NameErfragen(), "J\xFCrgen");
    BeimNaechstenDialog([&](QWidget&) { QTest::keyClick(dialog.Edit1, Qt::Key_Return); });
    EXPECT_EQ(dialog.NameErfragen(), "J\xFCrgen") << "the name typed last is offered";
    BeimNaechstenDialog([&](QWidget& offen) {
        EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("Jürgen"));
        offen.close();
    });
    EXPECT_EQ(dialog.NameErfragen(), "J\xFCrgen");
}

TEST_F(Hauptfenster, EndSignalsCloseTheWindowTheNormalWay) {
    TBeendenSignale signale([this] { fenster->close(); });
    ASSERT_EQ(::raise(SIGTERM), 0);
    for (int i = 0; i < 200 && fenster->isVisible(); ++i) {
        QTest::qWait(10);
    }
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_EQ(testing::readFile(programm / "highscore.dat").size(), 996u);
}

}  // namespace
}  // namespace nirq
