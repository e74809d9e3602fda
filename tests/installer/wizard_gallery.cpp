// wizard_gallery OUTPUT_FOLDER
// Clicks through the test wizard (tests/installer/wizard) and saves each page, the folder
// dialog and its new-folder dialog as PNG files, for looking at them. Run it on a real display
// or under Xvfb to see the window system's fonts:
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/wizard_gallery /tmp/wizard

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cstdio>

#include "installer/gui/installerapp.h"
#include "packagefile.h"
#include "steps.h"
#include "support/boxrecorder.h"
#include "support/temporaryhome.h"
#include "wizard_package.h"

namespace {

using nirq::testing::Steps;
using nirq::testing::topLevel;

// Counted instead of ending the run, so that one picture that can't be written does not cost the
// remaining ones; main turns a count above 0 into status 1.
int failures = 0;

// Renders the widget with its children into a picture by itself, so a window lying above it on the
// screen does not show up in the file.
void save(QWidget& window, const QString& folder, const char* name) {
    const QString file = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    if (!window.grab().save(file)) {
        std::fprintf(stderr, "wizard_gallery: cannot write %s\n", qPrintable(file));
        ++failures;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage ends with 2, which keeps it apart from the 1 of a run that failed.
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: wizard_gallery AUSGABEORDNER\n");
        return 2;
    }
    // Declared before the application and the installer, so it is destroyed after both and its
    // folders outlast them.
    const nirq::testing::TemporaryHome home;
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    // The folder dialog starts in the current folder: a home with a few folders, where the
    // new folder of the run goes too.
    for (const char* sub : {"Bilder", "Dokumente", "Musik", "Spiele/Schollix"}) {
        std::filesystem::create_directories(home.home() / sub);
    }
    std::filesystem::current_path(home.home());

    nirq::testing::BoxRecorder boxes;
    nirq::Installer installer(nirq::testing::writeSetupPackage(home, nirq::testing::wizardPackage()), boxes,
                              nullptr, false, nullptr);
    const auto control = [&](const char* name) { return installer.windows.control(name); };
    // Set by the condition that page() returns, before the step's action uses it. The actions of
    // page steps may therefore dereference it without a check of their own.
    QWidget* wizard = nullptr;
    const auto page = [&](const char* title) {
        // The title is captured by value because the parameter is gone when the condition is
        // called later; control and wizard are captured by reference, as they live until main
        // ends. The label is tested first: before the script has made its controls there is
        // nothing to compare.
        return [&, title] {
            auto* label = dynamic_cast<QLabel*>(control("titel"));
            wizard = control("assistent");
            return label && label->text() == QString::fromUtf8(title) && wizard->isVisible();
        };
    };
    // qWait keeps the event loop running while it waits. A plain sleep would hold up the very
    // events that bring the contents in.
    const auto settle = [] { QTest::qWait(500); };  // pictures and folders arrive
    const auto click = [&](const char* name) { QTest::mouseClick(control(name), Qt::LeftButton); };

    Steps steps;
    steps.add(page("Willkommen"), [&] {
        settle();
        save(*wizard, folder, "1-willkommen");
        click("weiter");
    });
    steps.add(page("Lizenzvertrag"), [&] {
        // Without a position QTest clicks the centre of a widget, which in a wide check box can
        // lie beyond the part that reacts; this point is near the left edge.
        QTest::mouseClick(control("zustimmen"), Qt::LeftButton, {}, QPoint(7, 10));
        save(*wizard, folder, "2-lizenz");
        click("weiter");
    });
    steps.add(page("Optionen"), [&] {
        auto* list = dynamic_cast<QListWidget*>(control("sprache"));
        // Rows count from 0, so this is the third language. One must be chosen before "weiter", or
        // the script's click function ends the run with a list index error.
        list->setCurrentRow(2);
        save(*wizard, folder, "3-optionen");
        click("weiter");
    });
    steps.add(page("Zielordner"), [&] {
        save(*wizard, folder, "4-zielordner");
        click("durchsuchen");
    });
    steps.add([] { return topLevel("NQOrdnerDialog"); },
              [&] {
                  // The step starts as soon as the dialog exists, which can be before its folder
                  // list is filled.
                  settle();
                  save(*topLevel("NQOrdnerDialog"), folder, "5-ordnerdialog");
                  QTest::mouseClick(
                      topLevel("NQOrdnerDialog")->findChild<QWidget*>(QStringLiteral("NeuerOrdner")),
                      Qt::LeftButton);
              });
    steps.add([] { return topLevel("NeuerOrdnerDialog"); },
              [&] {
                  QWidget* dialog = topLevel("NeuerOrdnerDialog");
                  save(*dialog, folder, "6-neuer-ordner");
                  // Typing replaces the suggested name, which is selected when the dialog opens;
                  // Return then presses the default button.
                  QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("Edit1")),
                                   QStringLiteral("Programme"));
                  QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("Edit1")), Qt::Key_Return);
              });
    // The folder dialog stays open behind the new-folder dialog, so its presence alone would be
    // true too early. Both halves together mean that the new folder has been dealt with.
    steps.add([] { return topLevel("NQOrdnerDialog") && !topLevel("NeuerOrdnerDialog"); },
              [&] {
                  settle();
                  save(*topLevel("NQOrdnerDialog"), folder, "7-ordnerdialog-neu");
                  QTest::keyClick(topLevel("NQOrdnerDialog"), Qt::Key_Return);
              });
    // The wizard still shows the page "Zielordner" here, so a title can't mark this moment. The
    // step waits for the dialog to go, because until then it blocks the window that holds
    // "weiter".
    steps.add([] { return !topLevel("NQOrdnerDialog"); }, [&] { click("weiter"); });
    steps.add(page("Installation"), [&] {
        save(*wizard, folder, "8-installation");
        click("weiter");
    });
    steps.add(page("Fertig"), [&] {
        save(*wizard, folder, "9-fertig");
        click("weiter");
    });

    std::optional<int> status;
    // Set before FormCreate and show, so that no end of the wizard can come before there is
    // someone to record it.
    installer.form.onFinished = [&](int code) { status = code; };
    if (!installer.form.FormCreate()) {
        return 1;
    }
    installer.form.show();
    // The steps and the wizard run inside qWait; the loop only leaves them room until onFinished
    // has stored a status.
    while (!status) {
        QTest::qWait(10);
    }
    // Status 0 alone is not enough: a wizard that finished without showing some page would leave
    // steps over, and their pictures would be missing.
    if (*status != 0 || !steps.done()) {
        std::fprintf(stderr, "wizard_gallery: the wizard ended with status %d, %zu steps left\n", *status,
                     steps.left());
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
