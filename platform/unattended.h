#pragma once
// Unattended runs: when NIRQ_MESSAGES names a file, message boxes are not shown but appended to
// that file, one line each ("[CAPTION] TEXT", see messageLine, with bound drives shown as their
// folders as on the screen), and answered at once: OK, or for a yes/no question the answer
// NIRQ_ANSWER gives ("yes", the default, or "no").

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/messages.h"

namespace nirq {

// A box that could not be recorded: the run must not go on as if someone had read it. what()
// is UTF-8.
class MessageRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RecordingMessageSink : public MessageSink {
public:
    RecordingMessageSink(std::filesystem::path file, MessageAnswer yesNoAnswer);
    // Throws MessageRecordError when the line cannot be written (a full disk, /dev/full), once:
    // later boxes are answered without being written, so that the code that handles the error
    // can end the run. failure() then tells what happened.
    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                              MessageButtons buttons) override;
    MessageAnswer showText(const QString& text, std::string_view caption, MessageIcon icon,
                           MessageButtons buttons) override;
    // Recorded as a box is, and not answered.
    void note(std::string_view text, std::string_view caption) override;

    // The first failure to record a box, for standard error; empty while all went well.
    const std::string& failure() const { return failure_; }

private:
    // The line as a person would have seen the box: bound drives as their folders (showntext.h).
    void record(const QString& text, std::string_view caption);

    std::filesystem::path file_;
    MessageAnswer yesNoAnswer_;
    std::string failure_;
};

struct UnattendedSetup {
    std::unique_ptr<RecordingMessageSink> sink;  // null: boxes are shown as usual
    // UTF-8, for standard error: NIRQ_ANSWER holds neither "yes" nor "no", or the record file
    // cannot be written. No run should start then.
    std::string error;
};

// Reads NIRQ_MESSAGES and NIRQ_ANSWER.
UnattendedSetup unattendedSetupFromEnvironment();

}  // namespace nirq
