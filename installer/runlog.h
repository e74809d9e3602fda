#pragma once
// The log of an installer run: one file per run with what happened, in order (the start, the
// package, each installing action with its target, each box with its answer, errors with their
// script line, what was undone, the exit status), so that a person can see afterwards what the
// installer did and why it stopped. Lines are UTF-8, "HH:MM:SS WHAT: DETAIL", written through at
// once, so that a killed run leaves its log too.
//
// One log per process: the program opens it at the start (ScopedRunLog); modules write to it
// through logRun, which does nothing while no log is open.
//
//     const ScopedRunLog log(runLogPath(commandLine.log));
//     logRun("Start", QStringLiteral("installer 1.0"));

#include <QString>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/messages.h"

namespace nirq {

// Where the run's log goes: `requested` (--log FILE), else $NIRQ_LOG, else
// <prefix>/logs/installer-DATE-TIME-PID.log.
std::filesystem::path runLogPath(const std::optional<std::filesystem::path>& requested);

class ScopedRunLog {
public:
    // Opens `file` for appending (its folder is made when missing). A log that cannot be opened
    // leaves the run without a log and says why on standard error: the installation goes on.
    explicit ScopedRunLog(const std::filesystem::path& file);
    ~ScopedRunLog();
    ScopedRunLog(const ScopedRunLog&) = delete;
    ScopedRunLog& operator=(const ScopedRunLog&) = delete;

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

// Adds a line to the open log; nothing without one. Line breaks in `detail` are written as \n.
void logRun(std::string_view what, const QString& detail);
// The same with a Windows-1252 detail, as scripts and boxes hand them over.
void logRunAnsi(std::string_view what, std::string_view detail);
// The open log's file; empty without a log.
std::filesystem::path runLogFile();

// Boxes pass through to `inner` and are logged with their answer.
class LoggedMessages : public MessageSink {
public:
    explicit LoggedMessages(MessageSink& inner) : inner_(inner) {}
    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                              MessageButtons buttons) override;
    MessageAnswer showText(const QString& text, std::string_view caption, MessageIcon icon,
                           MessageButtons buttons) override;
    void note(std::string_view text, std::string_view caption) override { inner_.note(text, caption); }

private:
    MessageSink& inner_;
};

}  // namespace nirq
