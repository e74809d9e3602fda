/*
 * Converts text between the terminal's UTF-8 and the package's code page through QString.
 */
#include "texts.h"

#include <QString>
#include <cstdio>

#include "platform/codepage.h"

namespace nirq::nqsp {

std::optional<std::string> ansiFromUtf8(std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string ansi = qstringToAnsi(text);
    // Converting back exposes characters lost on the way: if the result differs from the input,
    // the text has no exact package form.
    if (ansiToQString(ansi) != text) {
        return std::nullopt;
    }
    return ansi;
}

std::string printable(std::string_view ansi) {
    std::string out;
    for (const char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // Holds backslash, "x", two hex digits and the terminating zero: byte 0x0A becomes
            // \x0A.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += ansiToQString(std::string_view(&c, 1)).toUtf8().toStdString();
        }
    }
    return out;
}

std::string inQuotes(std::string_view utf8) {
    return "\u201e" + std::string(utf8) + "\u201c";
}

}  // namespace nirq::nqsp
