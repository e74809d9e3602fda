/*
 * Forwards each box and waits for the host's answer before reporting an error's line to the
 * handler.
 */
#include "script/error_lines.h"

#include "script/interpreter.h"

namespace nirq {

MessageAnswer ScriptErrorLines::showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                                            MessageButtons buttons) {
    const MessageAnswer answer = messages_.showMessage(text, caption, icon, buttons);
    // Before watch() is called the pointer is null, so boxes are only forwarded.
    if (interpreter_ && icon == MessageIcon::Error) {
        if (const int line = interpreter_->statementLine(); line > 0) {
            onErrorLine_(line, text);
        }
    }
    return answer;
}

}  // namespace nirq
