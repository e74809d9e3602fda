#pragma once
// Text helpers of the script language. The language has no token stream: statements and
// expressions are found by scanning their text, with these small building blocks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nirq {

// Removes every leading and trailing character of code 32 or below.
inline std::string_view trimText(std::string_view text) {
    auto blankOrControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blankOrControl(text[begin])) {
        ++begin;
    }
    while (end > begin && blankOrControl(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

inline bool isQuote(char c) {
    return c == '"' || c == '\'';
}
inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool isAsciiLetterOrDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
// The text before the first `c`, or all of it.
inline std::string_view textBefore(std::string_view text, char c) {
    return text.substr(0, text.find(c));
}

// The position of the character that closes the one at `open`, counting `openChar` up and
// `closeChar` down over every character (quoted text included); text.size() when there is none.
std::size_t findClosing(std::string_view text, std::size_t open, char openChar, char closeChar);

// "(...)" whose outer pair encloses the whole text loses that pair, once.
std::string_view withoutEnclosingParentheses(std::string_view text);
// Whether every character is a digit (true for the empty text).
bool allDigits(std::string_view text);
// Whether every character is a digit, "," or "." (true for the empty text).
bool allDigitsCommasOrPoints(std::string_view text);

// The arguments of a call's text: "(1, 2)" loses its outer parentheses, each only when present.
std::string_view argumentList(std::string_view argumentText);

// Calls `visit(piece, k)` for each argument: the text is split at every "," outside quoted
// text and outside parentheses; each piece is trimmed.
template <typename Visit>
void forEachArgument(std::string_view arguments, Visit&& visit) {
    bool quoted = false;
    int depth = 0;
    std::size_t start = 0;
    std::size_t k = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const char c = arguments[i];
        if (isQuote(c)) {
            quoted = !quoted;
        } else if (!quoted && c == '(') {
            ++depth;
        } else if (!quoted && c == ')') {
            --depth;
        } else if (!quoted && depth == 0 && c == ',') {
            visit(trimText(arguments.substr(start, i - start)), k++);
            start = i + 1;
        }
    }
    visit(trimText(arguments.substr(start)), k);
}

// Cleans a program text once before loading: runs of blanks become one blank (inside quoted
// text too) and "//" outside quoted text comments out the rest of the line.
// With `origins`, the source offset of every character kept is appended to it.
std::string StripComments(std::string_view source, std::vector<uint32_t>* origins = nullptr);

// `text` repeated `count` times; empty for a count of 0 or less.
std::string RepeatString(int32_t count, std::string_view text);

// Every backslash followed by "n" becomes one carriage return (code 13); nothing else changes.
std::string ExpandLineBreaks(std::string_view text);

}  // namespace nirq
