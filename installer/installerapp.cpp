/*
 * Runs the installer as a Qt program: it settles who answers the message boxes, loads the package
 * that lies beside the program through the host and the start window, and then hands control to
 * the event loop. Wrong unattended settings end it with 2, a failed FormCreate or an exception out
 * of the event loop with 1, and otherwise the loop's own status is returned.
 */
#include "installer/installerapp.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

#include "installer/form1.h"
#include "installer/windowfunctions.h"
#include "platform/codepage.h"
#include "platform/handlerguard.h"
#include "platform/messagebox.h"
#include "platform/unattended.h"

namespace nirq {

int runInstaller(int argc, char** argv) {
    QApplication app(argc, argv);
    // The script's windows end the run, not the last closed window.
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt's own buttons ("Ja", "Nein", "Abbrechen") speak German like the rest of the installer.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    const UnattendedSetup unattended = unattendedSetupFromEnvironment();
    if (!unattended.error.empty()) {
        std::fprintf(stderr, "installer: %s\n", unattended.error.c_str());
        return 2;
    }
    // `unattended` owns the sink and is declared earlier, so the sink outlives this guard on every
    // way out.
    const ScopedApplicationMessages installed(unattended.sink.get());

    const std::filesystem::path package =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "setup.nqsp";
    InstallerHost host(applicationMessages());
    host.addFunctions(windowFunctions());
    TForm1 form(package, host);
    if (!form.FormCreate()) {
        return 1;
    }
    form.show();
    try {
        return execApplication();
    } catch (...) {
        applicationMessages().showMessage(qstringToAnsi(errorMessage(std::current_exception())), "Fehler",
                                          MessageIcon::Error, MessageButtons::Ok);
        return 1;
    }
}

}  // namespace nirq
