/*
 * Runs setup scripts through the start window and the script host and checks the outcome: windows,
 * message boxes, the folder chosen and the exit status. Where a script runs, it is packed into a
 * temporary home, and FormCreate starts the run on the window built around it. The run goes on
 * from the Qt event loop, so the tests turn that loop with qWait until onFinished delivers the
 * status. Clicks are queued as steps before the call that opens a window. Message boxes land in a
 * recorder and are compared there.
 */
#include "installer/gui/form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include "installer/gui/installerapp.h"
#include "installer/hostcatalogue.h"
#include "package/setuppackage.h"
#include "package/treewriter.h"
#include "packagefile.h"
#include "platform/paths.h"
#include "script/engine.h"
#include "steps.h"
#include "support/boxrecorder.h"
#include "support/qttest.h"
#include "support/temporaryhome.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

class Form1Test : public testing::QtTest {
protected:
    fs::path package(const std::string& script) { return testing::writeSetupPackage(home_, script); }

    testing::TemporaryHome home_;
    testing::BoxRecorder boxes_;
};

// Wired as the installer program wires it, with the start window asking for folders.
TEST_F(Form1Test, EveryCatalogueFunctionIsRegisteredInOrderAfterTheScriptsOwn) {
    Installer installer(home_.root() / "setup.nqsp", boxes_, nullptr, false, nullptr);
    ASSERT_EQ(installer.host.load(package("int eigene() { return 1; }\nmain() { }")), std::nullopt);
    const std::vector<tFunctionEntry>& table = installer.host.interpreter().engine().functions();
    // The script's own two functions, "eigene" and "main", take places 0 and 1, so catalogue entry
    // i stands at i + 2.
    ASSERT_EQ(table.size(), 2u + hostCatalogue().size());
    EXPECT_FALSE(table[0].hostFlag);
    for (std::size_t i = 0; i < hostCatalogue().size(); ++i) {
        EXPECT_TRUE(table[i + 2].hostFlag);
        EXPECT_EQ(table[i + 2].name, hostCatalogue()[i].name);
        EXPECT_EQ(table[i + 2].resultType, hostCatalogue()[i].result);
    }
}

TEST_F(Form1Test, StartWindowShowsFor600MillisecondsThenMainRuns) {
    InstallerHost host(boxes_);
    TForm1 form(package("main() { print('Hallo'); }"), host);
    std::optional<int> status;
    form.onFinished = [&](int code) { status = code; };
    QElapsedTimer clock;
    // Starts before FormCreate, so the time measured covers the whole wait and the lower bound of
    // 600 below holds.
    clock.start();
    ASSERT_TRUE(form.FormCreate());
    form.show();

    // Nothing has turned the event loop since FormCreate, so the timer cannot have fired before
    // these checks.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.size(), QSize(314, 113));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.panel().text(), QStringLiteral("Installation wird vorbereitet..."));
    EXPECT_EQ(form.panel().geometry(), QRect(0, 0, 314, 113));
    EXPECT_EQ(form.label().text(), QStringLiteral("Nirq-Installer 2.1"));
    EXPECT_EQ(form.label().pos(), QPoint(105, 88));
    EXPECT_TRUE(form.label().font().bold());

    QTest::qWait(400);
    EXPECT_TRUE(boxes_.boxes.empty()) << "main ran before the timer";
    EXPECT_TRUE(form.isVisible());

    // Waits at most 100 times 20 milliseconds, about two seconds, and stops once the status has
    // arrived.
    for (int i = 0; i < 100 && !status; ++i) {
        QTest::qWait(20);
    }
    ASSERT_EQ(status, 0);
    EXPECT_GE(clock.elapsed(), 600);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0],
              (testing::RecordedBox{"Hallo", "Ausgabe", MessageIcon::None, MessageButtons::Ok}));
}

// An error in a click function ends the run as one in "main" does: every script window closes,
// the error box comes, the status is 1.
TEST_F(Form1Test, AnErrorInAClickFunctionClosesEveryWindowAndEndsTheRun) {
    Installer installer(
        package("void klick(string name) { int x; x = 1 / 0; }\n"
                "main() { CreateForm('daneben'); ShowForm('daneben', false);\n"
                "CreateForm('f'); CreateButton('ok'); SetParent('ok', 'f'); SetClickHandler('ok', 'klick');\n"
                "ShowForm('f', true); print('nie'); }"),
        boxes_, nullptr, false, nullptr);
    testing::Steps steps;
    // The button exists only after the script has created it, so the condition asks for the
    // control before it asks whether it is visible.
    steps.add([&] { return installer.windows.control("ok") && installer.windows.control("ok")->isVisible(); },
              [&] { QTest::mouseClick(installer.windows.control("ok"), Qt::LeftButton); });
    std::optional<int> status;
    installer.form.onFinished = [&](int code) { status = code; };
    ASSERT_TRUE(installer.form.FormCreate());
    for (int i = 0; i < 500 && !status; ++i) {
        QTest::qWait(10);
    }
    EXPECT_EQ(status, 1);
    // The controls can still be looked up after the run: closing hides the windows.
    EXPECT_FALSE(installer.windows.control("f")->isVisible());
    EXPECT_FALSE(installer.windows.control("daneben")->isVisible());
    // A single box also proves that print('nie') behind the second ShowForm was not reached.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].caption, "Fehler");
    EXPECT_EQ(boxes_.boxes[0].icon, MessageIcon::Error);
}

// The folder dialog shows a name that is no UTF-8 with U+FFFD; the script gets the folder itself,
// through the drive letter bound to its bytes. Where two names look alike, a box says so and the
// dialog asks again.
TEST_F(Form1Test, TheFolderDialogAnswersAFolderNamedInLatin1ByItsBytes) {
    // A lone byte FC, E4 or F6 is no valid UTF-8. The two names beginning with "a" therefore look
    // the same once the byte is replaced, while the third has no double.
    fs::create_directories(home_.root() / "M\xFCller");
    fs::create_directories(home_.root() / "a\xE4");
    fs::create_directories(home_.root() / "a\xF6");
    const fs::path before = fs::current_path();
    InstallerHost host(boxes_);
    TForm1 form(home_.root() / "setup.nqsp", host);
    const auto okay = [] {
        QTest::mouseClick(testing::topLevel("NQOrdnerDialog")->findChild<QWidget*>(QStringLiteral("Okay")),
                          Qt::LeftButton);
    };
    const auto cancel = [] {
        QTest::mouseClick(testing::topLevel("NQOrdnerDialog")->findChild<QWidget*>(QStringLiteral("Abbruch")),
                          Qt::LeftButton);
    };
    const auto shown = [] { return testing::topLevel("NQOrdnerDialog") != nullptr; };

    fs::current_path(home_.root() / "M\xFCller");  // the dialog starts in the current folder
    {
        // The click has to be queued first, because chooseFolder returns only when the dialog has
        // been answered.
        testing::Steps steps;
        steps.add(shown, okay);
        EXPECT_EQ(form.chooseFolder(), "Z:\\");
    }
    EXPECT_EQ(nativePath("Z:\\x"), home_.root() / "M\xFCller/x");
    EXPECT_TRUE(boxes_.boxes.empty());

    fs::current_path(home_.root() / "a\xE4");
    {
        testing::Steps steps;
        steps.add(shown, okay);
        // The refused choice brings the dialog back; without this second step nothing would answer
        // it.
        steps.add(shown, cancel);
        EXPECT_EQ(form.chooseFolder(), std::nullopt);
    }
    // The current folder belongs to the whole process, so it is put back before the temporary home
    // goes away.
    fs::current_path(before);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("nicht eindeutig"), std::string::npos) << boxes_.boxes[0];
}

}  // namespace
}  // namespace nirq
