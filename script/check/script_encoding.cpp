/*
 * Turns the bytes of a script into Windows-1252 text, or into an error with the line and column of
 * the first character that stops the conversion. The bytes are either copied unchanged or decoded
 * one UTF-8 sequence at a time. In the decoding loop each character is converted and appended
 * before the position moves past it, so an error points at the offending character itself.
 */
#include "script/check/script_encoding.h"

#include <QString>
#include <cstdio>

#include "platform/codepage.h"

namespace nirq {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of the UTF-8 sequence at `at` and its code point; 0 when the bytes there are no
// valid sequence (overlong forms and surrogates included).
std::size_t utf8Sequence(std::string_view bytes, std::size_t at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // Leads 0xC0 and 0xC1 are refused because they could only begin overlong forms. For C3 BC
        // the lead gives 3, and (3 << 6) | 0x3C makes 0xFC.
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to `length - 1` bytes past `at` without a bounds
    // check.
    if (at + length > bytes.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(at + k) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // `minimum` rejects overlong forms the lead byte lets through: E0 80 80 decodes to 0, below
    // 0x800. F4 90 80 80 gives 0x110000, beyond the last code point.
    return codePoint < minimum || codePoint > 0x10FFFF || surrogate ? 0 : length;
}

bool holdsNonAscii(std::string_view bytes) {
    for (const char c : bytes) {
        // Where `char` is signed, bytes from 0x80 up would be negative and fail this comparison
        // without the cast.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

bool isValidUtf8(std::string_view bytes) {
    char32_t ignored = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = utf8Sequence(bytes, i, ignored);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// Counts lines and columns in characters, a line ending with a line feed or with a carriage
// return that no line feed follows, as the checker counts them.
class Position {
public:
    void advance(std::string_view bytes, std::size_t at, char32_t codePoint) {
        // In a CR LF pair the carriage return only moves the column and the line feed ends the
        // line, so the pair counts as one line break.
        const bool lineEnd =
            codePoint == '\n' || (codePoint == '\r' && (at + 1 >= bytes.size() || bytes[at + 1] != '\n'));
        if (lineEnd) {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
    }
    Finding error(std::string text) const {
        return Finding{line_, column_, FindingSeverity::Error, std::move(text)};
    }

private:
    int line_ = 1;
    int column_ = 1;
};

std::string codePointText(char32_t codePoint) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(codePoint));
    return hex;
}

}  // namespace

DecodedScript DecodeScriptFile(std::string_view bytes) {
    DecodedScript decoded;
    const bool marked = bytes.starts_with(kByteOrderMark);
    // Unmarked pure ASCII also leaves here, reported as Windows-1252, since its bytes are the same
    // in both encodings.
    if (!marked && !(holdsNonAscii(bytes) && isValidUtf8(bytes))) {
        decoded.text = std::string(bytes);
        return decoded;
    }
    decoded.encoding = ScriptEncoding::Utf8;
    const std::string_view body = marked ? bytes.substr(kByteOrderMark.size()) : bytes;
    Position position;
    std::string text;
    text.reserve(body.size());
    for (std::size_t i = 0; i < body.size();) {
        char32_t codePoint = 0;
        const std::size_t length = utf8Sequence(body, i, codePoint);
        // Only a file with the mark can get here, as an unmarked one was validated whole above.
        if (length == 0) {
            decoded.error = position.error(
                "Die Datei beginnt mit der UTF-8-Kennung (BOM), ist an dieser Stelle aber kein g\u00fcltiges "
                "UTF-8. Speichern Sie sie als UTF-8 oder als Windows-1252 ohne Kennung.");
            return decoded;
        }
        if (codePoint < 0x80) {
            text += static_cast<char>(codePoint);
        } else {
            const std::optional<std::string> ansi = qstringToAnsiExactly(QString::fromUcs4(&codePoint, 1));
            if (!ansi) {
                const QString shown = QString::fromUcs4(&codePoint, 1);
                decoded.error = position.error(
                    "Das Zeichen \u201E" + shown.toStdString() + "\u201C (" + codePointText(codePoint) +
                    ") gibt es in Windows-1252 nicht, und das Paket h\u00e4lt das Skript in Windows-1252. "
                    "Ersetzen Sie es durch ein Zeichen, das es dort gibt.");
                return decoded;
            }
            text += *ansi;
        }
        // Needs `i` still at the start of this sequence, because it looks at the byte after a
        // carriage return.
        position.advance(body, i, codePoint);
        i += length;
    }
    decoded.text = std::move(text);
    return decoded;
}

}  // namespace nirq
