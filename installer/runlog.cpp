/*
 * Keeps one log for the whole process: ScopedRunLog opens the file and publishes its handle in
 * file-level variables, logRun formats an entry and writes it through that handle, and the
 * destructor withdraws it. LoggedMessages stands in front of another sink and records a box once
 * that sink has answered. Entries are kept only while the ScopedRunLog object lives, so it has to
 * outlive the work to be logged.
 */
#include "installer/runlog.h"

#include <unistd.h>

#include <QDateTime>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "platform/paths.h"

namespace nirq {
namespace {

// Borrowed: the file belongs to the ScopedRunLog that published it, and null makes logRun return
// at once.
std::FILE* openLog = nullptr;
std::filesystem::path openLogPath;

QString answerText(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Yes:
            return QStringLiteral("Ja");
        case MessageAnswer::No:
            return QStringLiteral("Nein");
        case MessageAnswer::Ok:
            break;
    }
    return QStringLiteral("OK");
}

void logBox(const QString& text, std::string_view caption, MessageAnswer answer) {
    logRun("Meldung", QStringLiteral("[%1] %2 -> %3").arg(ansiToQString(caption), text, answerText(answer)));
}

}  // namespace

std::filesystem::path runLogPath(const std::optional<std::filesystem::path>& requested) {
    if (requested) {
        return *requested;
    }
    // An empty NIRQ_LOG counts as unset. A relative one is resolved now, so a later change of the
    // working directory does not move the log.
    if (const char* fromEnvironment = std::getenv("NIRQ_LOG"); fromEnvironment && *fromEnvironment) {
        return std::filesystem::absolute(fromEnvironment);
    }
    const QString name = QStringLiteral("installer-%1-%2.log")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                             .arg(::getpid());
    return prefixFolder() / "logs" / name.toStdString();
}

ScopedRunLog::ScopedRunLog(const std::filesystem::path& file) : file_(nullptr, &std::fclose) {
    std::error_code ignored;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    // Mode "a" keeps what the file already holds, and "e" closes the descriptor on exec, so
    // started programs do not inherit it. A folder that could not be made shows up here as a
    // failed open.
    file_.reset(std::fopen(file.c_str(), "ae"));
    if (!file_) {
        std::fprintf(stderr, "installer: Das Protokoll %s l\u00e4sst sich nicht anlegen: %s\n", file.c_str(),
                     std::strerror(errno));
        return;
    }
    openLog = file_.get();
    openLogPath = file;
}

ScopedRunLog::~ScopedRunLog() {
    // Runs before file_ closes the file, so openLog is not left pointing at a closed one. If
    // another log has been published since, that one stays.
    if (openLog == file_.get()) {
        openLog = nullptr;
        openLogPath.clear();
    }
}

void logRun(std::string_view what, const QString& detail) {
    if (!openLog) {
        return;
    }
    QString line = detail;
    // Keeps one entry on one line: a real CR LF becomes the four characters \r\n.
    line.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    // arg() with several strings fills the places in one pass, so a "%1" inside the detail stays
    // plain text.
    const QByteArray text =
        QStringLiteral("%1 %2: %3\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")),
                 QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size())), line)
            .toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), openLog);
    std::fflush(openLog);
}

void logRunAnsi(std::string_view what, std::string_view detail) {
    logRun(what, ansiToQString(detail));
}

std::filesystem::path runLogFile() {
    return openLogPath;
}

MessageAnswer LoggedMessages::showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                                          MessageButtons buttons) {
    // The entry follows the answer, so a run killed while the box is open leaves no line about it.
    const MessageAnswer answer = inner_.showMessage(text, caption, icon, buttons);
    logBox(ansiToQString(text), caption, answer);
    return answer;
}

MessageAnswer LoggedMessages::showText(const QString& text, std::string_view caption, MessageIcon icon,
                                       MessageButtons buttons) {
    const MessageAnswer answer = inner_.showText(text, caption, icon, buttons);
    logBox(text, caption, answer);
    return answer;
}

}  // namespace nirq
