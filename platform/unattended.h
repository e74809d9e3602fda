#pragma once
// Unattended runs: when NIRQ_MESSAGES names a file, message boxes are not shown but appended to
// that file, one line each ("[CAPTION] TEXT", see messageLine), and answered at once: OK, or
// for a yes/no question the answer NIRQ_ANSWER gives ("yes", the default, or "no").

#include <filesystem>
#include <memory>
#include <string>

#include "platform/messages.h"

namespace nirq {

class RecordingMessageSink : public MessageSink {
public:
    RecordingMessageSink(std::filesystem::path file, MessageAnswer yesNoAnswer);
    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                              MessageButtons buttons) override;

private:
    std::filesystem::path file_;
    MessageAnswer yesNoAnswer_;
};

struct UnattendedSetup {
    std::unique_ptr<MessageSink> sink;  // null: boxes are shown as usual
    // UTF-8, for standard error: NIRQ_ANSWER holds neither "yes" nor "no", or the record file
    // cannot be written. No run should start then.
    std::string error;
};

// Reads NIRQ_MESSAGES and NIRQ_ANSWER.
UnattendedSetup unattendedSetupFromEnvironment();

}  // namespace nirq
