/*
 * Turns a box into one line for records and gives sinks a fallback for Unicode texts. Both forms
 * of messageLine end in the Unicode one, so they escape alike.
 */
#include "messages.h"

#include <QString>

#include "codepage.h"
#include "textjoin.h"

namespace nirq {
namespace {

std::string escapedUtf8(const QString& text) {
    std::string out;
    // Going byte by byte is enough: in UTF-8 the bytes of a longer character are 0x80 or above,
    // never a line end.
    for (const char c : text.toUtf8()) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

MessageAnswer MessageSink::showText(const QString& text, std::string_view caption, MessageIcon icon,
                                    MessageButtons buttons) {
    return showMessage(qstringToAnsi(text), caption, icon, buttons);
}

std::string messageLine(std::string_view text, std::string_view caption) {
    return messageLine(ansiToQString(text), ansiToQString(caption));
}

std::string messageLine(const QString& text, const QString& caption) {
    return joined("[", escapedUtf8(caption), "] ", escapedUtf8(text));
}

}  // namespace nirq
