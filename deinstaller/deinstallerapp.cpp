/*
 * Takes a run of the deinstaller from the command line to the exit status. runDeinstaller first
 * settles the command line, the unattended settings and the window system, with problems going to
 * stderr, and only then builds the QApplication and installs the message output that the boxes and
 * the question go through. removeAfterAsking reads the data, asks, leaves the work to
 * removeInstallation and turns its report into one closing message. Nothing is removed before the
 * question is answered with yes.
 */
#include "deinstaller/deinstallerapp.h"

#include <QApplication>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "deinstaller/removal.h"
#include "deinstaller/uninstallrecord.h"
#include "platform/codepage.h"
#include "platform/filecontent.h"
#include "platform/knownfolders.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/suite.h"
#include "platform/systemerror.h"
#include "platform/unattended.h"
#include "platform/windowsystem.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

constexpr int kRemoved = 0;
constexpr int kFailed = 1;
// Covers the command line, the settings, the window system and a message record that failed.
constexpr int kBadSettings = 2;
constexpr int kDeclined = 3;

constexpr const char* kUsage =
    "Aufruf: deinstaller [--] [DATEI]\n"
    "        deinstaller --help | --version\n"
    "\n"
    "Entfernt die Installation, die die Deinstallationsdaten DATEI auff\u00fchren (ohne DATEI: die\n"
    "Datei deinstall.dat neben dem Programm), nach einer R\u00fcckfrage. Eine DATEI, deren Name mit\n"
    "\u201e-\u201c beginnt, steht nach \u201e--\u201c. --help und --version entfernen nichts.\n"
    "\n"
    "Ohne Bildschirm: NIRQ_MESSAGES=DATEI schreibt die Meldungen dorthin, NIRQ_ANSWER=yes|no\n"
    "beantwortet die R\u00fcckfrage.\n"
    "\n"
    "Status: 0, wenn alles entfernt ist; 1, wenn etwas blieb oder die Daten nicht lesbar sind;\n"
    "2 bei einem falschen Aufruf oder unbrauchbaren Einstellungen; 3, wenn die R\u00fcckfrage\n"
    "verneint wurde.\n";

// What the command line asks for: help, the version, or a removal (of the named file, or of
// the one beside the program); an unknown option or a second file is an error.
struct DeinstallerCommandLine {
    enum class Action { Remove, Help, Version, Error };
    // Remove is also what an empty command line means; dataFile then stays empty and
    // runDeinstaller looks beside the program.
    Action action = Action::Remove;
    std::optional<fs::path> dataFile;  // the bytes it was given, never converted
    std::string error;                 // UTF-8
};

// Reads from left to right and stops at the first word that settles the matter: "--help --foo"
// gives the help, "--foo --help" the error.
DeinstallerCommandLine parseCommandLine(int argc, char** argv) {
    DeinstallerCommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A lone "-" is a file name, and after "--" everything is: "-- -alt.dat" names the file
        // "-alt.dat", and a second "--" would count as a file too.
        const bool option = !optionsEnded && argument.size() > 1 && argument.starts_with("-");
        if (option && argument == "--") {
            optionsEnded = true;
        } else if (option && (argument == "--help" || argument == "-h")) {
            line.action = DeinstallerCommandLine::Action::Help;
            return line;
        } else if (option && argument == "--version") {
            line.action = DeinstallerCommandLine::Action::Version;
            return line;
        } else if (option) {
            line.action = DeinstallerCommandLine::Action::Error;
            line.error = "Unbekannte Option \u201e" + std::string(argument) + "\u201c.";
            return line;
        } else if (line.dataFile) {
            line.action = DeinstallerCommandLine::Action::Error;
            line.error = "Nur eine Datei mit Deinstallationsdaten, bitte.";
            return line;
        } else {
            line.dataFile = fs::path(argv[i]);
        }
    }
    return line;
}

void showBox(const QString& text, const char* caption, MessageIcon icon) {
    applicationMessages().showMessage(qstringToAnsi(text), caption, icon, MessageButtons::Ok);
}

// The carriage return comes before each line, so the list starts below the sentence it is appended
// to; an empty list adds nothing.
QString listed(const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& line : lines) {
        text += u'\r' + ansiToQString(line);
    }
    return text;
}

int removeAfterAsking(const fs::path& dataFile) {
    int error = 0;
    const std::optional<std::string> bytes = readWholeFile(dataFile, error);
    const QString shownFile = ansiToQString(displayPath(dataFile));
    if (!bytes) {
        // The arg() with two arguments fills both places in one pass, so a "%2" within the file
        // name is not replaced by the error text.
        showBox(error == ENOENT
                    ? QStringLiteral(u"Die Deinstallationsdaten \u201E%1\u201C wurden nicht gefunden.")
                          .arg(shownFile)
                    : QStringLiteral(
                          u"Die Deinstallationsdaten \u201E%1\u201C k\u00F6nnen nicht gelesen werden: %2.")
                          .arg(shownFile, ansiToQString(systemErrorText(error))),
                "Fehler", MessageIcon::Error);
        return kFailed;
    }
    const UninstallRecord record = parseUninstallRecord(*bytes);
    const QString program =
        record.programName().empty() ? QStringLiteral("das Programm") : ansiToQString(record.programName());
    const MessageAnswer answer = applicationMessages().showMessage(
        qstringToAnsi(
            QStringLiteral(u"M\u00F6chten Sie %1 und alle seine Bestandteile entfernen?").arg(program)),
        "Frage", MessageIcon::Question, MessageButtons::YesNo);
    // Any answer but yes counts as a refusal, and up to here nothing has been touched.
    if (answer != MessageAnswer::Yes) {
        return kDeclined;
    }
    const RemovalReport report = removeInstallation(record, dataFile);
    // The lists are appended after arg() has run, so a percent sign in a file name is not taken
    // for a placeholder.
    QString text = report.failed.empty()
                       ? QStringLiteral(u"%1 wurde entfernt.").arg(program)
                       : QStringLiteral(u"%1 konnte nicht vollst\u00E4ndig entfernt werden:").arg(program) +
                             listed(report.failed);
    if (!report.left.empty()) {
        text += QStringLiteral(u"\rDiese Ordner enthalten noch andere Dateien und bleiben:") +
                listed(report.left);
    }
    // Folders that stay because of other files are mentioned in the text, but only `failed`
    // decides the icon and the status.
    showBox(text, "Deinstallation", report.failed.empty() ? MessageIcon::Information : MessageIcon::Error);
    return report.failed.empty() ? kRemoved : kFailed;
}

}  // namespace

int runDeinstaller(int argc, char** argv) {
    // Parsed before QApplication gets argc and argv, because Qt takes the options it knows out of
    // them.
    const DeinstallerCommandLine commandLine = parseCommandLine(argc, argv);
    switch (commandLine.action) {
        case DeinstallerCommandLine::Action::Help:
            std::fputs(kUsage, stdout);
            return kRemoved;
        case DeinstallerCommandLine::Action::Version:
            std::fputs(versionLine("deinstaller").c_str(), stdout);
            return kRemoved;
        case DeinstallerCommandLine::Action::Error:
            std::fprintf(stderr, "deinstaller: %s\nHilfe: deinstaller --help\n", commandLine.error.c_str());
            return kBadSettings;
        case DeinstallerCommandLine::Action::Remove:
            break;
    }
    const UnattendedSetup unattended = unattendedSetupFromEnvironment();
    if (!unattended.error.empty()) {
        std::fprintf(stderr, "deinstaller: %s\n", unattended.error.c_str());
        return kBadSettings;
    }
    // Has to come before QApplication: Qt ends the process itself when it finds no usable
    // platform, and then neither this message nor status 2 could be given.
    if (const std::optional<std::string> problem =
            settleWindowSystem(unattended.sink != nullptr, "deinstaller")) {
        std::fprintf(stderr, "deinstaller: %s\n", problem->c_str());
        return kBadSettings;
    }
    std::optional<fs::path> dataFile = commandLine.dataFile;
    // Without a program folder dataFile stays empty; the message about that waits until the
    // message output is installed.
    if (!dataFile) {
        if (const std::optional<fs::path> folder = programFolder()) {
            dataFile = *folder / "deinstall.dat";
        }
    }
    dropWindowlessPlatformNotes();
    WindowSystemStart starting("deinstaller", windowlessAdvice(unattended.sink != nullptr, "deinstaller"));
    QApplication app(argc, argv);
    starting.started();
    useGermanQtTexts();
    // Declared after `unattended` and `app`, so it goes before both, and the sink it holds by bare
    // pointer outlives it.
    const ScopedApplicationMessages installed(unattended.sink.get());
    // This value stands when no data file could be determined or when a message could not be
    // recorded.
    int status = kFailed;
    try {
        if (dataFile) {
            status = removeAfterAsking(*dataFile);
        } else {
            showBox(
                QStringLiteral(u"Der Ordner des Deinstallationsprogramms l\u00E4sst sich nicht bestimmen; "
                               u"bitte nennen Sie die Deinstallationsdaten beim Aufruf."),
                "Fehler", MessageIcon::Error);
        }
    } catch (const MessageRecordError&) {
        // reported below
    } catch (const std::exception& error) {
        showBox(QString::fromUtf8(error.what()), "Fehler", MessageIcon::Error);
        status = kFailed;
    }
    // Checked last, because a failed message record outranks the result: even a complete removal
    // then ends with 2 instead of 0.
    if (unattended.sink && !unattended.sink->failure().empty()) {
        std::fprintf(stderr, "deinstaller: %s\n", unattended.sink->failure().c_str());
        return kBadSettings;
    }
    return status;
}

}  // namespace nirq
