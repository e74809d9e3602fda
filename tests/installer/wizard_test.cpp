// The test wizard (tests/installer/wizard) from start to end: in the test process with the
// installer's own wiring, clicked through with real mouse and key events, and as the installer
// program in an unattended run that takes its clicks from NIRQ_CLICKS.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "installer/gui/installerapp.h"
#include "installer_run.h"
#include "packagefile.h"
#include "platform/atomicfile.h"
#include "steps.h"
#include "support/boxrecorder.h"
#include "support/qttest.h"
#include "wizard_package.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::Steps;
using testing::topLevel;

// Keeps the installer in the test's own process, so the test can reach each control by its script
// name and check its state between two clicks.
class WizardInProcess : public testing::QtTest {
protected:
    template <class Widget = QWidget>
    Widget* control(const char* name) {
        // Gives null for a control of another type as well as for a missing one, so a caller that
        // asks for a QLabel also checks that it got one.
        return dynamic_cast<Widget*>(installer_.windows.control(name));
    }
    // Makes the condition of a step: true once the label "titel" shows this text and the window is
    // visible. The label is checked first because the condition can be asked before the script has
    // made any control.
    std::function<bool()> page(const char* title) {
        return [this, title] {
            auto* label = control<QLabel>("titel");
            return label && label->text() == QString::fromUtf8(title) && control("assistent")->isVisible();
        };
    }
    // Sends a real mouse event to the centre of the control, so a disabled button ignores it as it
    // would for a person; a step has to enable "weiter" before it clicks it.
    void click(const char* name) { QTest::mouseClick(control(name), Qt::LeftButton); }

    // The order of these members matters, as they are initialised from top to bottom: the package
    // is written into the home, and the installer then takes the package's path and the boxes.
    // They are destroyed in reverse, the installer first.
    testing::TemporaryHome home_;
    testing::BoxRecorder boxes_;
    fs::path package_ = testing::writeSetupPackage(home_, testing::wizardPackage());
    Installer installer_{package_, boxes_, nullptr, false, nullptr};
};

// The steps are only queued at first; they run from the event loop further down, each one when its
// condition holds. Checks inside a step look at the open page, those after the loop at what the
// installation left behind.
TEST_F(WizardInProcess, APersonClicksThroughEveryPageAndChoosesANewFolder) {
    const fs::path home = home_.home();
    Steps steps;
    steps.add(page("Willkommen"), [&] {
        EXPECT_EQ(control("bild")->size(), QSize(120, 180));  // the picture from the package
        EXPECT_FALSE(control("zurueck")->isEnabled());
        click("weiter");
    });
    steps.add(page("Lizenzvertrag"), [&] {
        EXPECT_FALSE(control("weiter")->isEnabled());
        QTest::mouseClick(control("zustimmen"), Qt::LeftButton, {}, QPoint(7, 10));
        EXPECT_TRUE(control("weiter")->isEnabled());
        // The box is toggled three times: the click checks it, the first Space clears it and the
        // second checks it again. "weiter" has to follow each change, and the odd count leaves it
        // enabled for the click that ends the step.
        QTest::keyClick(control("zustimmen"), Qt::Key_Space);  // focused by the click
        EXPECT_FALSE(control("weiter")->isEnabled());
        QTest::keyClick(control("zustimmen"), Qt::Key_Space);
        click("weiter");
    });
    steps.add(page("Optionen"), [&] {
        EXPECT_TRUE(control<QAbstractButton>("voll")->isChecked());
        // Choosing "minimal" is what later keeps liesmich.txt out of the target folder.
        QTest::mouseClick(control("minimal"), Qt::LeftButton, {}, QPoint(7, 10));
        auto* list = control<QListWidget>("sprache");
        // An item view takes mouse events on its viewport, and visualItemRect gives the rectangle
        // in the viewport's coordinates. Item 1 is the second entry, the "English" expected in the
        // registry file.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        click("weiter");
    });
    steps.add(page("Zielordner"), [&] { click("durchsuchen"); });  // waits in the folder dialog
    steps.add(
        [] { return topLevel("NQOrdnerDialog"); },
        [&] {
            QWidget* dialog = topLevel("NQOrdnerDialog");
            auto* places = dialog->findChild<QComboBox*>(QStringLiteral("DriveComboBox1"));
            // Going to the first place makes the start folder known, wherever the test program was
            // started from.
            places->setFocus();
            QTest::keyClick(places, Qt::Key_Home);  // the first place: the home folder
            EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("LabelOrdner"))->toolTip().toStdString(),
                      home.string() + "/");
            QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("NeuerOrdner")), Qt::LeftButton);
        });
    steps.add([] { return topLevel("NeuerOrdnerDialog"); },
              [&] {
                  QWidget* dialog = topLevel("NeuerOrdnerDialog");
                  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
                  EXPECT_EQ(edit->text(), QStringLiteral("Neuer Ordner"));
                  QTest::keyClicks(edit, QStringLiteral("Programme"));  // replaces the selected text
                  QTest::keyClick(edit, Qt::Key_Return);                // "Ordner erstellen" is the default
              });
    // Once the new folder is made, it is the current one.
    steps.add(
        [&] {
            // Return accepts whatever folder is current, so the step waits for all of it: the
            // new-folder dialog closed, the folder on disk and the label naming it. Pressed
            // earlier, it could accept the home folder instead.
            QWidget* dialog = topLevel("NQOrdnerDialog");
            return dialog && !topLevel("NeuerOrdnerDialog") && fs::is_directory(home / "Programme") &&
                   dialog->findChild<QLabel*>(QStringLiteral("LabelOrdner"))->toolTip().toStdString() ==
                       (home / "Programme").string() + "/";
        },
        [&] { QTest::keyClick(topLevel("NQOrdnerDialog"), Qt::Key_Return); });  // "Okay"
    steps.add([&] { return !topLevel("NQOrdnerDialog"); },
              [&] {
                  // The script adds its own folder name to the choice: picking "Programme" gives
                  // "Programme/Nirq-Test".
                  EXPECT_EQ(control<QLineEdit>("ordner")->text().toStdString(),
                            (home / "Programme").string() + "/Nirq-Test");
                  click("weiter");
              });
    steps.add(page("Installation"), [&] {
        // The same button carries another caption on this page, and this click starts the
        // installation.
        EXPECT_EQ(control<QPushButton>("weiter")->text(), QStringLiteral("Installieren"));
        click("weiter");
    });
    steps.add(page("Fertig"), [&] {
        EXPECT_FALSE(control("abbrechen")->isEnabled());
        click("weiter");
    });

    // Empty until the form finishes, which keeps "still running" apart from status 0.
    std::optional<int> status;
    installer_.form.onFinished = [&](int code) { status = code; };
    ASSERT_TRUE(installer_.form.FormCreate());
    installer_.form.show();
    // At most 1500 rounds of 10 ms, about 15 seconds: a step whose condition never comes true
    // makes the test fail instead of hanging. An empty status is not equal to 0, so the check
    // below catches that case too.
    for (int i = 0; i < 1500 && !status; ++i) {
        QTest::qWait(10);
    }
    ASSERT_EQ(status, 0) << steps.left() << " steps left";
    EXPECT_TRUE(steps.done());

    const fs::path target = home / "Programme/Nirq-Test";
    EXPECT_EQ(readFile(target / "nirq-test"), testing::kWizardProgram);
    EXPECT_FALSE(fs::exists(target / "liesmich.txt"));  // "Nur das Programm"
    // New lines go directly below their section's header, so this text also requires the program
    // to be the last file entered there.
    EXPECT_NE(readFile(target / "deinstall.dat").find("[dateien]\r\n" + target.string() + "/nirq-test\r\n"),
              std::string::npos);
    EXPECT_NE(readFile(home_.prefix() / "registry/HKEY_CURRENT_USER.reg").find("\"Sprache\"=\"English\""),
              std::string::npos);
    // Must stop the test when it fails, since back() on an empty vector is undefined.
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_EQ(boxes_.boxes.back().text, "Nirq-Test wurde in " + target.string() + " installiert.");
}

// The installer program, unattended: the clicks come from NIRQ_CLICKS, the folder from
// NIRQ_FOLDER.
class WizardUnattended : public ::testing::Test {
protected:
    WizardUnattended() {
        installer_.setPackage(testing::wizardPackage());
        // The variable names the file before it exists; a test calls clicks() to fill it before
        // run(), or removes the variable.
        installer_.environment().insert(QStringLiteral("NIRQ_CLICKS"),
                                        QString::fromStdString(clickFile_.string()));
    }
    void clicks(const std::string& lines) { ASSERT_TRUE(writeFileAtomically(clickFile_, lines)); }

    testing::InstallerRun installer_;
    // Declared after installer_, whose home supplies the path.
    fs::path clickFile_ = installer_.home().root() / "clicks.txt";
};

TEST_F(WizardUnattended, ScriptedClicksInstallWhatThePersonWouldHaveChosen) {
    const fs::path folder = installer_.home().root() / "ziel";
    fs::create_directories(folder);
    installer_.environment().insert(QStringLiteral("NIRQ_FOLDER"), QString::fromStdString(folder.string()));
    // One line for each action: "weiter" leaves the welcome page, "zustimmen" and "weiter" the
    // licence, the language and "weiter" the options, "durchsuchen" takes the folder, and the last
    // three leave the folder page, install and close. The literal is split after A7 because the
    // following "a" is a hex digit and would be read as part of the escape.
    clicks(
        "weiter\nzustimmen\nweiter\nsprache = Fran\xC3\xA7"
        "ais\nweiter\ndurchsuchen\nweiter\nweiter\nweiter\n");
    const testing::InstallerResult result = installer_.run();
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.boxes;
    const fs::path target = folder / "Nirq-Test";
    // Compares the complete output, so an additional box, such as an error, fails the test as
    // well.
    EXPECT_EQ(result.boxes, "[Ordner] " + folder.string() + "/\n[Ausgabe] Nirq-Test wurde in " +
                                target.string() + " installiert.\n");
    EXPECT_EQ(readFile(target / "nirq-test"), testing::kWizardProgram);
    EXPECT_EQ(readFile(target / "liesmich.txt"), testing::kWizardReadme);  // "Vollständig" stayed checked
    EXPECT_NE(readFile(installer_.home().prefix() / "registry/HKEY_CURRENT_USER.reg")
                  .find("Fran\xC3\xA7"
                        "ais"),
              std::string::npos);
}

TEST_F(WizardUnattended, WithoutClicksTheRunEndsAtTheFirstWaitingWindow) {
    // The constructor has set the variable, so it must be taken out again for a run without
    // clicks.
    installer_.environment().remove(QStringLiteral("NIRQ_CLICKS"));
    const testing::InstallerResult result = installer_.run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.boxes.find("[Fehler] Das Installationspaket zeigt das Fenster \xE2\x80\x9E"
                                "assistent"),
              std::string::npos)
        << result.boxes;
    // The run ended at the welcome page, before the installation could make a folder.
    EXPECT_FALSE(fs::exists(installer_.home().home() / ".local/opt/Nirq-Test"));
}

// An error in a click function ends the whole run like one in "main": the box, status 1.
TEST_F(WizardUnattended, AnErrorInAClickFunctionEndsTheRun) {
    clicks("weiter\nzustimmen\nweiter\nweiter\n");  // page 3 with no language chosen: a list index error
    const testing::InstallerResult result = installer_.run();
    // The fourth click is the one that fails: the first three pass the welcome page and the
    // licence, the last runs the click function of the options page.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.boxes.find("[Fehler] Listenindex \xC3\xBC"
                                "berschreitet das Maximum (-1)"),
              std::string::npos)
        << result.boxes;
}

}  // namespace
}  // namespace nirq
