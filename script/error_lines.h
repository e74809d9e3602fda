#pragma once
// A message sink for a script's interpreter that also tells where a run-time error box comes
// from: boxes go on to the host's sink unchanged, and for each box with the error icon the
// script line of its statement (where the statement began) is handed to `onErrorLine`. Such
// boxes do not end the run, so the line is the only hint where the script went wrong.
//
//     ScriptErrorLines lines(console, [](int line, std::string_view text) { ... });
//     TCInterpreter interpreter(lines);
//     lines.watch(interpreter);

#include <functional>
#include <string_view>

#include "platform/messages.h"

namespace nirq {

class TCInterpreter;

class ScriptErrorLines final : public MessageSink {
public:
    using LineHandler = std::function<void(int line, std::string_view text)>;
    ScriptErrorLines(MessageSink& messages, LineHandler onErrorLine)
        : messages_(messages), onErrorLine_(std::move(onErrorLine)) {}

    void watch(const TCInterpreter& interpreter) { interpreter_ = &interpreter; }

    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                              MessageButtons buttons) override;
    void note(std::string_view text, std::string_view caption) override { messages_.note(text, caption); }

private:
    MessageSink& messages_;
    LineHandler onErrorLine_;
    const TCInterpreter* interpreter_ = nullptr;
};

}  // namespace nirq
