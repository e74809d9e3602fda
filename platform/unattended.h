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

// Settles where windows go, before the application object is made (Qt ends the process when
// it finds no display). Without a display (neither DISPLAY nor WAYLAND_DISPLAY, or an X display
// that takes no connection) and without QT_QPA_PLATFORM, an unattended run goes offscreen. A run
// with boxes that no one could see (no display, an X display that cannot be reached, or
// QT_QPA_PLATFORM "offscreen" or "minimal") would wait forever: then the text for
// standard error (UTF-8), which says how to run unattended. `program` names the program there.
std::optional<std::string> settleWindowSystem(bool unattended, const char* program);

// Why no window could be shown, for standard error (UTF-8): without QT_QPA_PLATFORM there is
// no display, or the X display that DISPLAY names takes no connection (when Wayland is not on
// offer). Empty when windows can be shown, as far as can be known before Qt starts.
std::optional<std::string> missingDisplay();

// The windowless platforms note, window by window, that they cannot raise a window or pass on
// its size hints ("This plugin does not support raise()"). That holds for every window there and
// tells the reader of an unattended run nothing, so these notes are dropped; every other message
// goes on to the handler that was in place. Called before the application object is made.
void dropWindowlessPlatformNotes();

}  // namespace nirq
