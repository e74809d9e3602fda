#include "deinstaller/deinstallerapp.h"

#include <QApplication>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "deinstaller/removal.h"
#include "deinstaller/uninstallrecord.h"
#include "installer/installmanifest.h"
#include "platform/codepage.h"
#include "platform/knownfolders.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/systemerror.h"
#include "platform/unattended.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

constexpr int kRemoved = 0;
constexpr int kFailed = 1;
constexpr int kBadSettings = 2;
constexpr int kDeclined = 3;

constexpr const char* kUsage =
    "Aufruf: deinstaller [DATEI]\n"
    "Entfernt nach einer R\u00fcckfrage, was die Installation angelegt hat, deren\n"
    "Deinstallationsdaten DATEI sind (ohne DATEI: die Datei deinstall.dat neben dem Programm).\n"
    "Entfernt wird nur, was die Installation nachweislich angelegt hat und noch so ist, wie sie\n"
    "es schrieb; was sich seitdem ge\u00e4ndert hat oder nicht von ihr stammt, bleibt und wird\n"
    "genannt. Laufwerke und Registrierung sind die des Pr\u00e4fixes, in dem installiert wurde.\n"
    "Ohne Bildschirm: NIRQ_MESSAGES=DATEI schreibt die Meldungen dorthin, NIRQ_ANSWER=yes|no\n"
    "beantwortet die R\u00fcckfrage.\n"
    "Beendet sich mit 0, wenn alles entfernt ist, mit 1, wenn etwas nicht entfernt werden konnte\n"
    "(die Daten bleiben dann f\u00fcr einen neuen Versuch) oder die Daten nicht zu gebrauchen\n"
    "sind (dann wird nichts entfernt), mit 2 bei falschen Einstellungen, mit 3, wenn die\n"
    "R\u00fcckfrage verneint wurde.\n";

void showBox(const QString& text, const char* caption, MessageIcon icon) {
    applicationMessages().showMessage(qstringToAnsi(text), caption, icon, MessageButtons::Ok);
}

QString listed(const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& line : lines) {
        text += u'\r' + ansiToQString(line);
    }
    return text;
}

QString unreadableReason(int error) {
    switch (error) {
        case ELOOP:
            return QStringLiteral(u"Sie sind eine symbolische Verkn\u00FCpfung");
        case EINVAL:
            return QStringLiteral(u"Sie sind keine gew\u00F6hnliche Datei");
        case EFBIG:
            return QStringLiteral(u"Sie sind gr\u00F6\u00DFer, als Deinstallationsdaten je werden");
        default:
            return ansiToQString(systemErrorText(error));
    }
}

// Reads and checks the uninstall data; nullopt when it cannot be used (the box said why).
std::optional<SealedUninstallData> readData(const fs::path& dataFile) {
    const QString shownFile = ansiToQString(displayPath(dataFile));
    int error = 0;
    const std::optional<std::string> bytes = readUninstallDataFile(dataFile, error);
    if (!bytes && error == ENOENT) {
        showBox(
            QStringLiteral(u"Die Deinstallationsdaten \u201E%1\u201C wurden nicht gefunden.").arg(shownFile),
            "Fehler", MessageIcon::Error);
        return std::nullopt;
    }
    std::string why;
    std::optional<SealedUninstallData> data = bytes ? openUninstallData(*bytes, &why) : std::nullopt;
    if (!data) {
        showBox(QStringLiteral(u"Die Deinstallationsdaten \u201E%1\u201C k\u00F6nnen nicht verwendet werden: "
                               u"%2. Es wurde nichts entfernt.")
                    .arg(shownFile, bytes ? ansiToQString(why) : unreadableReason(error)),
                "Fehler", MessageIcon::Error);
    }
    return data;
}

QString finalText(const QString& program, const RemovalReport& report) {
    QString text = report.failed.empty()
                       ? QStringLiteral(u"%1 wurde entfernt.").arg(program)
                       : QStringLiteral(u"%1 konnte nicht vollst\u00E4ndig entfernt werden:").arg(program) +
                             listed(report.failed);
    if (!report.changed.empty()) {
        text += QStringLiteral(u"\rDiese Dateien wurden nach der Installation ver\u00E4ndert und bleiben:") +
                listed(report.changed);
    }
    if (!report.foreign.empty()) {
        text += QStringLiteral(u"\rDies hat nicht die Installation angelegt; es bleibt:") +
                listed(report.foreign);
    }
    if (!report.left.empty()) {
        text += QStringLiteral(u"\rDiese Ordner enthalten noch andere Dateien und bleiben:") +
                listed(report.left);
    }
    if (!report.failed.empty()) {
        text += QStringLiteral(
            u"\rDie Deinstallationsdaten bleiben, damit ein neuer Versuch den Rest "
            u"entfernen kann.");
    }
    return text;
}

int removeAfterAsking(const fs::path& dataFile) {
    const std::optional<SealedUninstallData> data = readData(dataFile);
    if (!data) {
        return kFailed;
    }
    const UninstallRecord record = parseUninstallRecord(data->listText);
    const QString program =
        record.programName().empty() ? QStringLiteral("das Programm") : ansiToQString(record.programName());
    const MessageAnswer answer = applicationMessages().showMessage(
        qstringToAnsi(
            QStringLiteral(u"M\u00F6chten Sie %1 und alle seine Bestandteile entfernen?").arg(program)),
        "Frage", MessageIcon::Question, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes) {
        return kDeclined;
    }
    // Drive letters and the registry are those of the installation's prefix, whatever this
    // process was started with.
    ::setenv("NIRQ_PREFIX", data->manifest.prefix.c_str(), 1);
    const RemovalReport report = removeInstallation(record, data->manifest, dataFile);
    showBox(finalText(program, report), "Deinstallation",
            report.failed.empty() ? MessageIcon::Information : MessageIcon::Error);
    return report.failed.empty() ? kRemoved : kFailed;
}

}  // namespace

int runDeinstaller(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))) {
        std::fputs(kUsage, argc == 2 ? stdout : stderr);
        return argc == 2 ? kRemoved : kBadSettings;
    }
    const UnattendedSetup unattended = unattendedSetupFromEnvironment();
    if (!unattended.error.empty()) {
        std::fprintf(stderr, "deinstaller: %s\n", unattended.error.c_str());
        return kBadSettings;
    }
    if (const std::optional<std::string> problem =
            settleWindowSystem(unattended.sink != nullptr, "deinstaller")) {
        std::fprintf(stderr, "deinstaller: %s\n", problem->c_str());
        return kBadSettings;
    }
    // The file name is taken as the bytes it was given, never converted.
    std::optional<fs::path> dataFile;
    if (argc == 2) {
        dataFile = fs::path(argv[1]);
    } else if (const std::optional<fs::path> folder = programFolder()) {
        dataFile = *folder / "deinstall.dat";
    }
    dropWindowlessPlatformNotes();
    QApplication app(argc, argv);
    useGermanQtTexts();
    const ScopedApplicationMessages installed(unattended.sink.get());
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
    if (unattended.sink && !unattended.sink->failure().empty()) {
        std::fprintf(stderr, "deinstaller: %s\n", unattended.sink->failure().c_str());
        return kBadSettings;
    }
    return status;
}

}  // namespace nirq
