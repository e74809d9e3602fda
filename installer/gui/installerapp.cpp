#include "installer/gui/installerapp.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSocketNotifier>
#include <cstdio>
#include <memory>
#include <optional>

#include "installer/commandline.h"
#include "installer/runlog.h"
#include "installer/unattendedinstall.h"
#include "platform/codepage.h"
#include "platform/handlerguard.h"
#include "platform/knownfolders.h"
#include "platform/messagebox.h"
#include "platform/suite.h"
#include "platform/termination.h"
#include "platform/unattended.h"
#include "platform/windowsystem.h"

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

// The package as the log names it: its file, its size and its SHA-256 digest, by which a package
// can be told from another of the same name.
QString packageIdentity(const std::filesystem::path& package) {
    QFile file(QString::fromStdString(package.string()));
    // Only a regular file is read here: opening a named pipe would wait for a writer. Loading
    // the package says what is wrong with anything else.
    std::error_code failed;
    if (!std::filesystem::is_regular_file(package, failed)) {
        return QStringLiteral("%1 (keine gew\u00f6hnliche Datei)").arg(file.fileName());
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("%1 (nicht lesbar: %2)").arg(file.fileName(), file.errorString());
    }
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (!digest.addData(&file)) {
        return QStringLiteral("%1 (nicht lesbar: %2)").arg(file.fileName(), file.errorString());
    }
    return QStringLiteral("%1, %2 Bytes, SHA-256 %3")
        .arg(file.fileName())
        .arg(file.size())
        .arg(QString::fromLatin1(digest.result().toHex()));
}

// Ends the log with the run's status. A failed run without a person names its log on standard
// error (a person reads it in the error box).
int loggedStatus(int status, bool unattended) {
    logRun("Status", QString::number(status));
    if (status != 0 && unattended && !runLogFile().empty()) {
        std::fprintf(stderr, "installer: Protokoll: %s\n", runLogFile().c_str());
    }
    return status;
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
    // SIGTERM, SIGINT and SIGHUP end the run at its next host function, which undoes the run
    // unless it has reached its commit point.
    catchTerminationSignals();
    dropWindowlessPlatformNotes();
    WindowSystemStart starting("installer", windowlessAdvice(unattended.sink != nullptr, "installer"));
    QApplication app(argc, argv);
    starting.started();
    // The script's windows end the run, not the last closed window.
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt's own buttons ("Ja", "Nein", "Abbrechen") speak German like the rest of the installer.
    useGermanQtTexts();

    const ScopedApplicationMessages installed(unattended.sink.get());
    const ScopedRunLog log(runLogPath(commandLine.log));
    logRun("Start",
           QStringLiteral("installer %1, %2")
               .arg(QString::fromLatin1(suiteVersion().data(), static_cast<qsizetype>(suiteVersion().size())),
                    QLatin1String(unattended.sink ? "unbeaufsichtigt" : "mit Fenstern")));
    // Every box of the run, with its answer, goes into the log too.
    LoggedMessages messages(applicationMessages());

    const std::optional<std::filesystem::path> package =
        commandLine.package ? commandLine.package : packageBesideProgram();
    if (!package) {
        return loggedStatus(finalStatus(1, unattended), unattended.sink != nullptr);
    }
    logRun("Paket", packageIdentity(*package));
    const bool unattendedRun = unattended.sink != nullptr;
    UnattendedInstall install = unattendedInstallFromEnvironment(applicationMessages(), unattendedRun);
    if (!install.error.empty()) {
        std::fprintf(stderr, "installer: %s\n", install.error.c_str());
        return 2;
    }

    Installer installer(*package, messages, install.folders.get(), unattendedRun,
                        install.clicks ? &*install.clicks : nullptr);
    // A person is told in the error box where the log lies; a record of boxes keeps its texts
    // as they are, and standard error names the log instead.
    if (!runLogFile().empty() && !unattendedRun) {
        installer.form.errorNote = QStringLiteral(u"Das Protokoll dieser Installation: %1")
                                       .arg(QString::fromStdString(runLogFile().string()));
    }
    const std::unique_ptr<QSocketNotifier> termination = watchTermination(installer.form);
    if (!installer.form.FormCreate()) {
        return loggedStatus(finalStatus(1, unattended), unattendedRun);
    }
    installer.form.show();
    try {
        return loggedStatus(finalStatus(execApplication(), unattended), unattendedRun);
    } catch (...) {
        messages.showMessage(qstringToAnsi(errorMessage(std::current_exception())), "Fehler",
                             MessageIcon::Error, MessageButtons::Ok);
        return loggedStatus(finalStatus(1, unattended), unattendedRun);
    }
}

}  // namespace nirq
