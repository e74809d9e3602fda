/*
 * Takes dotted paths apart, reads the occurrence number of an element step and compares names
 * without regard to case. The pieces are views into the caller's text, so that text must outlive
 * them. Bytes are taken as Windows-1252; only the message of an exception is converted, to UTF-8.
 */
#include "xmlpath.h"

#include <QString>
#include <array>
#include <charconv>
#include <string>

#include "platform/codepage.h"
#include "xmlerror.h"

namespace nirq {
namespace {

// Upper case of every Windows-1252 byte: a-z, the accented letters 0xE0-0xFE except the
// division sign, and the four letters whose capitals lie in 0x80-0x9F. "ß" and "µ" have no
// capital of their own and stay.
constexpr std::array<unsigned char, 256> makeUpperTable() {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<unsigned char>(i);
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        table[c] = static_cast<unsigned char>(c - 0x20);
    }
    for (int c = 0xE0; c <= 0xFE; ++c) {
        // 0xF7 less 0x20 is 0xD7, the multiplication sign, so without this exception the two signs
        // would compare equal.
        if (c != 0xF7) {
            table[c] = static_cast<unsigned char>(c - 0x20);
        }
    }
    table[0x9A] = 0x8A;  // š
    table[0x9C] = 0x8C;  // œ
    table[0x9E] = 0x8E;  // ž
    // 0xFF less 0x20 would give 0xDF, the letter "ß", so this byte is kept out of the loop above.
    table[0xFF] = 0x9F;  // ÿ
    return table;
}

constexpr std::array<unsigned char, 256> kUpper = makeUpperTable();

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string utf8(std::string_view ansi) {
    return ansiToQString(ansi).toUtf8().toStdString();
}

// A decimal integer with an optional sign that fits into 32 bits.
bool parseInteger(std::string_view text, int& value) {
    // std::from_chars takes a minus but no plus, so the plus is removed here; the check after it
    // keeps "+-5" from being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    if (text.empty()) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // Both conditions are needed: "3x" converts without an error but stops at the x, and a number
    // too large for an int reports an error.
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// "a..b" gives "a", "" and "b"; an empty path gives one empty component, so the result always has
// at least one.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> components;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        if (dot == std::string_view::npos) {
            components.push_back(path.substr(start));
            return components;
        }
        components.push_back(path.substr(start, dot - start));
        start = dot + 1;
    }
}

LastComponent splitLastComponent(std::string_view path) {
    const std::size_t lastDot = path.rfind('.');
    if (lastDot == std::string_view::npos) {
        return {{}, path, true};
    }
    return {path.substr(0, lastDot), path.substr(lastDot + 1), false};
}

ElementStep parseElementStep(std::string_view component, std::string_view path) {
    const std::size_t open = component.find('[');
    ElementStep step{component.substr(0, open), 1};
    if (open == std::string_view::npos) {
        return step;
    }
    const std::size_t close = component.find(']');
    if (close == std::string_view::npos || close < open) {
        return step;
    }
    const std::string_view index = trimBlanks(component.substr(open + 1, close - open - 1));
    // In "file[ 3 ]" the brackets stand at 4 and 8, and the text between them is trimmed to "3".
    // Empty brackets throw, while zero and negative numbers pass.
    if (!parseInteger(index, step.occurrence)) {
        throw TXMLPathError("\u201e" + utf8(index) +
                            "\u201c ist keine g\u00fcltige ganze Zahl (im Pfad \u201e" + utf8(path) +
                            "\u201c).");
    }
    return step;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A plain char may be signed, and a byte from 0x80 up would then be a negative index.
        if (kUpper[static_cast<unsigned char>(a[i])] != kUpper[static_cast<unsigned char>(b[i])]) {
            return false;
        }
    }
    return true;
}

}  // namespace nirq
