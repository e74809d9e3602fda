#include "installer/gui/installerapp.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <memory>
#include <optional>

#include "installer/commandline.h"
#include "installer/unattendedinstall.h"
#include "platform/codepage.h"
#include "platform/handlerguard.h"
#include "platform/knownfolders.h"
#include "platform/messagebox.h"
#include "platform/termination.h"
#include "platform/unattended.h"

namespace nirq {

namespace {

// The run's exit status, or 2 when a box could not be recorded: then the record of the run is
// incomplete, whatever the run did.
int finalStatus(int status, const UnattendedSetup& unattended) {
    if (unattended.sink && !unattended.sink->failure().empty()) {
        std::fprintf(stderr, "installer: %s\n", unattended.sink->failure().c_str());
        return 2;
    }
    return status;
}

// The package lies beside the program file; the folder's name is taken as bytes, so that no
// conversion can make it name another folder.
std::optional<std::filesystem::path> packageBesideProgram() {
    const std::optional<std::filesystem::path> folder = programFolder();
    if (!folder) {
        applicationMessages().showMessage(
            qstringToAnsi(QStringLiteral(u"Das Installationsprogramm kann seinen eigenen Ordner nicht "
                                         u"bestimmen (/proc/self/exe fehlt) und findet deshalb sein "
                                         u"Installationspaket nicht.")),
            "Fehler", MessageIcon::Error, MessageButtons::Ok);
        return std::nullopt;
    }
    return *folder / "setup.nqsp";
}

// SIGTERM and SIGINT: while the script runs, a window that waits for an answer gives way, so
// that the script reaches its next host function and the run ends there, undone, with its box.
// That box stays until someone reads it; a further signal closes it too.
std::unique_ptr<QSocketNotifier> watchTermination(const TForm1& form) {
    if (terminationWakeDescriptor() < 0) {
        return nullptr;
    }
    auto notifier = std::make_unique<QSocketNotifier>(terminationWakeDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, guarded([&form, noticed = false]() mutable {
                         drainTerminationWakeups();
                         if (form.scriptRunning() || noticed) {
                             if (QWidget* modal = QApplication::activeModalWidget()) {
                                 modal->close();
                             }
                         }
                         noticed = true;
                     }));
    return notifier;
}

}  // namespace

Installer::Installer(std::filesystem::path package, MessageSink& messages, FolderChooser* folders,
                     bool unattended, ClickScript* clicks)
    : host(messages), form(std::move(package), host), windows(host, form) {
    windows.setUnattended(unattended, clicks);
    host.addFunctions(windows.functions());
    host.addFunctions(folderFunctions(folders ? *folders : static_cast<FolderChooser&>(form)));
}

int runInstaller(int argc, char** argv) {
    const InstallerCommandLine commandLine = parseInstallerCommandLine(argc, argv);
    switch (commandLine.action) {
        case InstallerCommandLine::Action::Help:
            std::fputs(installerUsage().c_str(), stdout);
            return 0;
        case InstallerCommandLine::Action::Version:
            std::fputs(installerVersionText().c_str(), stdout);
            return 0;
        case InstallerCommandLine::Action::Error:
            std::fprintf(stderr, "installer: %s\nHilfe: installer --help\n", commandLine.error.c_str());
            return 2;
        case InstallerCommandLine::Action::Run:
            break;
    }
    const UnattendedSetup unattended = unattendedSetupFromEnvironment();
    if (!unattended.error.empty()) {
        std::fprintf(stderr, "installer: %s\n", unattended.error.c_str());
        return 2;
    }
    if (const std::optional<std::string> problem =
            settleWindowSystem(unattended.sink != nullptr, "installer")) {
        std::fprintf(stderr, "installer: %s\n", problem->c_str());
        return 2;
    }
    // SIGTERM and SIGINT end the run at its next host function, which undoes the run.
    catchTerminationSignals();
    dropWindowlessPlatformNotes();
    QApplication app(argc, argv);
    // The script's windows end the run, not the last closed window.
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt's own buttons ("Ja", "Nein", "Abbrechen") speak German like the rest of the installer.
    useGermanQtTexts();

    const ScopedApplicationMessages installed(unattended.sink.get());

    const std::optional<std::filesystem::path> package =
        commandLine.package ? commandLine.package : packageBesideProgram();
    if (!package) {
        return finalStatus(1, unattended);
    }
    const bool unattendedRun = unattended.sink != nullptr;
    UnattendedInstall install = unattendedInstallFromEnvironment(applicationMessages(), unattendedRun);
    if (!install.error.empty()) {
        std::fprintf(stderr, "installer: %s\n", install.error.c_str());
        return 2;
    }

    Installer installer(*package, applicationMessages(), install.folders.get(), unattendedRun,
                        install.clicks ? &*install.clicks : nullptr);
    const std::unique_ptr<QSocketNotifier> termination = watchTermination(installer.form);
    if (!installer.form.FormCreate()) {
        return finalStatus(1, unattended);
    }
    installer.form.show();
    try {
        return finalStatus(execApplication(), unattended);
    } catch (...) {
        applicationMessages().showMessage(qstringToAnsi(errorMessage(std::current_exception())), "Fehler",
                                          MessageIcon::Error, MessageButtons::Ok);
        return finalStatus(1, unattended);
    }
}

}  // namespace nirq
