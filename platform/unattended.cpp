/*
 * Appends message boxes to a file and answers them without a person.
 * unattendedSetupFromEnvironment checks the variables and opens the file once before it creates a
 * sink. From then on showMessage, showText and note all go through record, the one place that
 * writes and that sets failure_. A set failure_ turns later records into no-ops, while boxes still
 * get their answers.
 */
#include "platform/unattended.h"

#include <QString>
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
    // Recorded before it is answered: when record throws, the caller gets no answer.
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
        // A short line may only reach the stream's buffer in fwrite; fflush makes a full disk show
        // up here, where errno still tells the reason.
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fflush(out) != 0) {
            error = errno;
        }
        // Closed after a failed write too, so that the stream is not leaked; the earlier error is
        // the one reported.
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
    // Unset and empty mean the same: sink and error both stay empty, and boxes are shown.
    if (!file || !*file) {
        return setup;
    }
    const char* answerText = std::getenv("NIRQ_ANSWER");
    // " YES " counts as "yes", and a value of blanks counts as unset.
    QString answer = QString::fromLocal8Bit(answerText ? answerText : "").trimmed().toLower();
    if (answer.isEmpty()) {
        answer = QStringLiteral("yes");
    }
    if (answer != QStringLiteral("yes") && answer != QStringLiteral("no")) {
        // answerText is not null here, since a missing variable has become "yes" above.
        setup.error = QStringLiteral(u"NIRQ_ANSWER muss „yes“ oder „no“ sein, nicht „%1“.")
                          .arg(QString::fromLocal8Bit(answerText))
                          .toStdString();
        return setup;
    }
    // Append mode tests the file without losing earlier records, and creates it when it is
    // missing. Errors that only a write brings out are left to record.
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

}  // namespace nirq
