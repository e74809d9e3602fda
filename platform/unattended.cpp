#include "platform/unattended.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace nirq {

RecordingMessageSink::RecordingMessageSink(std::filesystem::path file, MessageAnswer yesNoAnswer)
    : file_(std::move(file)), yesNoAnswer_(yesNoAnswer) {}

MessageAnswer RecordingMessageSink::showMessage(std::string_view text, std::string_view caption, MessageIcon,
                                                MessageButtons buttons) {
    // Opened per box and closed at once, so that the record is complete whenever the run ends.
    if (std::FILE* out = std::fopen(file_.c_str(), "ab")) {
        const std::string line = messageLine(text, caption) + '\n';
        std::fwrite(line.data(), 1, line.size(), out);
        std::fclose(out);
    }
    return buttons == MessageButtons::YesNo ? yesNoAnswer_ : MessageAnswer::Ok;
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

}  // namespace nirq
