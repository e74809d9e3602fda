#include "messages.h"

#include "codepage.h"
#include "textjoin.h"

namespace nirq {
namespace {

std::string escapedUtf8(std::string_view ansi) {
    std::string out;
    for (const char c : ansiToQString(ansi).toUtf8()) {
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

std::string messageLine(std::string_view text, std::string_view caption) {
    return joined("[", escapedUtf8(caption), "] ", escapedUtf8(text));
}

}  // namespace nirq
