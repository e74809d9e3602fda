/*
 * Converts between Windows-1252 bytes and Qt's UTF-16 strings. One table serves both directions:
 * it is indexed by byte when decoding and searched when encoding. Decoding bytes gives a character
 * for each of them; encoding either puts "?" for what has no byte or, in the exact variants,
 * refuses the whole text.
 */
#include "codepage.h"

#include <QStringDecoder>
#include <array>

namespace nirq {
namespace {

// Unicode code points of the bytes 0x80 to 0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t toUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControlRange[byte - 0x80];
    }
    return byte;
}

std::optional<char> toAnsi(char16_t unit) {
    // 0x80 to 0x9F are left to the table: U+0081 stands there at its own place and maps back to
    // 0x81, while U+0080 is absent and has no byte.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return static_cast<char>(unit);
    }
    for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
        if (kHighControlRange[i] == unit) {
            // U+20AC is found at index 0 and becomes 0x80; U+0178 at index 31 becomes 0x9F.
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

}  // namespace

QString ansiToQString(std::string_view ansi) {
    QString text(static_cast<qsizetype>(ansi.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        out[i] = QChar(toUnicode(static_cast<unsigned char>(ansi[i])));
    }
    return text;
}

std::string qstringToAnsi(const QString& text) {
    std::string ansi;
    ansi.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;  // one character outside the basic plane: one replacement, not two
            ansi.push_back('?');
            continue;
        }
        // A surrogate without its partner ends here as well and becomes one "?".
        ansi.push_back(toAnsi(unit).value_or('?'));
    }
    return ansi;
}

std::optional<std::string> qstringToAnsiExactly(const QString& text) {
    std::string ansi;
    ansi.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const std::optional<char> byte = toAnsi(c.unicode());  // a surrogate half never maps
        if (!byte) {
            return std::nullopt;
        }
        ansi.push_back(*byte);
    }
    return ansi;
}

Utf8Conversion utf8ToAnsiExactly(std::string_view utf8, std::string& ansi) {
    // Stateless makes an incomplete sequence at the end of the input an error instead of keeping
    // it for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    if (decoder.hasError()) {
        return Utf8Conversion::InvalidUtf8;
    }
    std::optional<std::string> exact = qstringToAnsiExactly(text);
    if (!exact) {
        return Utf8Conversion::NotInWindows1252;
    }
    // Assigned only on success; after either failure the caller's string keeps its content.
    ansi = std::move(*exact);
    return Utf8Conversion::Exact;
}

}  // namespace nirq
