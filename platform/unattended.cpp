#include "platform/unattended.h"

#include <xcb/xcb.h>

#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/showntext.h"
#include "platform/systemerror.h"

namespace nirq {

RecordingMessageSink::RecordingMessageSink(std::filesystem::path file, MessageAnswer yesNoAnswer)
    : file_(std::move(file)), yesNoAnswer_(yesNoAnswer) {}

MessageAnswer RecordingMessageSink::showMessage(std::string_view text, std::string_view caption,
                                                MessageIcon icon, MessageButtons buttons) {
    return showText(ansiToQString(text), caption, icon, buttons);
}

MessageAnswer RecordingMessageSink::showText(const QString& text, std::string_view caption, MessageIcon,
                                             MessageButtons buttons) {
    record(text, caption);
    return buttons == MessageButtons::YesNo ? yesNoAnswer_ : MessageAnswer::Ok;
}

void RecordingMessageSink::note(std::string_view text, std::string_view caption) {
    record(ansiToQString(text), caption);
}

void RecordingMessageSink::record(const QString& text, std::string_view caption) {
    if (!failure_.empty()) {
        return;
    }
    // Opened per box and closed at once, so that the record is complete whenever the run ends.
    const std::string line = messageLine(withRealFolders(text), shownText(caption)) + '\n';
    std::FILE* out = std::fopen(file_.c_str(), "ab");
    int error = out ? 0 : errno;
    if (out) {
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fflush(out) != 0) {
            error = errno;
        }
        if (std::fclose(out) != 0 && error == 0) {
            error = errno;
        }
    }
    if (error != 0) {
        failure_ = QStringLiteral(u"Die Datei aus NIRQ_MESSAGES (%1) kann nicht geschrieben werden: %2.")
                       .arg(QString::fromLocal8Bit(file_.c_str()), ansiToQString(systemErrorText(error)))
                       .toStdString();
        throw MessageRecordError(failure_);
    }
}

UnattendedSetup unattendedSetupFromEnvironment() {
    UnattendedSetup setup;
    const char* file = std::getenv("NIRQ_MESSAGES");
    if (!file || !*file) {
        return setup;
    }
    const char* answerText = std::getenv("NIRQ_ANSWER");
    QString answer = QString::fromLocal8Bit(answerText ? answerText : "").trimmed().toLower();
    if (answer.isEmpty()) {
        answer = QStringLiteral("yes");
    }
    if (answer != QStringLiteral("yes") && answer != QStringLiteral("no")) {
        setup.error = QStringLiteral(u"NIRQ_ANSWER muss „yes“ oder „no“ sein, nicht „%1“.")
                          .arg(QString::fromLocal8Bit(answerText))
                          .toStdString();
        return setup;
    }
    std::FILE* probe = std::fopen(file, "ab");
    if (!probe) {
        setup.error = QStringLiteral(u"Die Datei aus NIRQ_MESSAGES (%1) kann nicht geschrieben werden.")
                          .arg(QString::fromLocal8Bit(file))
                          .toStdString();
        return setup;
    }
    std::fclose(probe);
    setup.sink = std::make_unique<RecordingMessageSink>(
        file, answer == QStringLiteral("yes") ? MessageAnswer::Yes : MessageAnswer::No);
    return setup;
}

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

QString requestedPlatform() {
    return QString::fromLocal8Bit(std::getenv("QT_QPA_PLATFORM")).trimmed();
}

// Whether the X server that DISPLAY names takes a connection. Qt ends the process when it
// does not, so the programs ask first when X is the only window system on offer.
bool xDisplayUnreachable(const QString& platform) {
    if (!(platform.isEmpty() || platform == QStringLiteral("xcb")) || !isSet("DISPLAY") ||
        isSet("WAYLAND_DISPLAY")) {
        return false;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    return failed;
}

}  // namespace

std::optional<std::string> missingDisplay() {
    const QString platform = requestedPlatform();
    if (platform.isEmpty() && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        return QStringLiteral(u"Es gibt keinen Bildschirm (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt)")
            .toStdString();
    }
    if (xDisplayUnreachable(platform)) {
        return QStringLiteral(u"Der Bildschirm DISPLAY=%1 ist nicht erreichbar")
            .arg(QString::fromLocal8Bit(std::getenv("DISPLAY")))
            .toStdString();
    }
    return std::nullopt;
}

std::optional<std::string> settleWindowSystem(bool unattended, const char* program) {
    const QString platform = requestedPlatform();
    if (unattended) {
        if (platform.isEmpty() && missingDisplay()) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        return std::nullopt;
    }
    QString why;
    if (platform.startsWith(QStringLiteral("offscreen")) || platform.startsWith(QStringLiteral("minimal"))) {
        why = QStringLiteral(u"Mit QT_QPA_PLATFORM=%1 zeigt %2 keine Fenster")
                  .arg(platform, QString::fromUtf8(program));
    } else if (const std::optional<std::string> missing = missingDisplay()) {
        why = QString::fromStdString(*missing);
    } else {
        return std::nullopt;
    }
    return (why + QStringLiteral(u", und niemand k\u00F6nnte die Fragen beantworten.\n"
                                 u"F\u00FCr einen Lauf ohne Bildschirm werden die Meldungen in eine Datei "
                                 u"geschrieben und Fragen von selbst beantwortet:\n"
                                 u"  NIRQ_MESSAGES=/pfad/meldungen.txt NIRQ_ANSWER=yes %1")
                      .arg(QString::fromUtf8(program)))
        .toStdString();
}

namespace {

QtMessageHandler handlerBeforeFilter = nullptr;

void dropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support "))) {
        return;
    }
    handlerBeforeFilter(type, context, message);
}

}  // namespace

void dropWindowlessPlatformNotes() {
    if (handlerBeforeFilter == nullptr) {
        handlerBeforeFilter = qInstallMessageHandler(dropPlatformNotes);
    }
}

}  // namespace nirq
