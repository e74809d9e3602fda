#pragma once
// Message boxes for programs that run without a person at a console: each box becomes a line.

#include <cstdio>

#include "platform/messages.h"

namespace nirq {

// Writes every message box as one line "[CAPTION] TEXT" and answers it with OK (or Yes).
class ConsoleMessages : public MessageSink {
public:
    explicit ConsoleMessages(std::FILE* out) : out_(out) {}
    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                              MessageButtons buttons) override;

private:
    std::FILE* out_;
};

}  // namespace nirq
