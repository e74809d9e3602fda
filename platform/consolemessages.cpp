/*
 * Formats each message as a line, writes it to the given stream and flushes at once, then returns
 * a fixed answer without waiting for input.
 */
#include "platform/consolemessages.h"

namespace nirq {

MessageAnswer ConsoleMessages::showMessage(std::string_view text, std::string_view caption, MessageIcon,
                                           MessageButtons buttons) {
    const std::string line = messageLine(text, caption);
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

}  // namespace nirq
