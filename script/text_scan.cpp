/*
 * Scans and rewrites raw script text one byte at a time, keeping no state between calls.
 * StripComments prepares a whole program; the other functions work on fragments of text. Those
 * returning a string_view return a slice of their argument, so the result is valid only as long as
 * the caller's text, while StripComments, RepeatString and ExpandLineBreaks build new strings.
 */
#include "script/text_scan.h"

#include <array>

namespace nirq {
namespace {

// The characters that cleaning has to look at outside comments.
constexpr std::array<bool, 256> kCleaningStops = [] {
    // Line ends are not in this table: outside a comment they are copied like ordinary characters
    // and leave the quote state as it is.
    std::array<bool, 256> stops{};
    for (const char c : std::string_view(" /\"'")) {
        // The index goes through unsigned char because a plain char may be negative for codes
        // above 127.
        stops[static_cast<unsigned char>(c)] = true;
    }
    return stops;
}();

}  // namespace

std::size_t findClosing(std::string_view text, std::size_t open, char openChar, char closeChar) {
    int depth = 0;
    // The scan starts on the opening character itself, which raises the depth to 1. In "(a(b)c)"
    // from 0 the depth goes 1, 2, 1, 0 and the result is 6.
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == openChar) {
            ++depth;
        } else if (text[i] == closeChar && --depth == 0) {
            return i;
        }
    }
    return text.size();
}

std::string_view withoutEnclosingParentheses(std::string_view text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
        return text;
    }
    // The last character is left out of the loop, so reaching depth 0 inside it means the first
    // "(" closes too early. "(a)+(b)" reaches 0 at index 2 and is returned unchanged; "((a))"
    // becomes "(a)".
    int depth = 1;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth < 1) {
            return text;
        }
    }
    return text.substr(1, text.size() - 2);
}

bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

bool allDigitsCommasOrPoints(std::string_view text) {
    for (const char c : text) {
        if (!isDigit(c) && c != ',' && c != '.') {
            return false;
        }
    }
    return true;
}

std::string_view argumentList(std::string_view argumentText) {
    if (!argumentText.empty() && argumentText.front() == '(') {
        argumentText.remove_prefix(1);
    }
    // Emptiness is tested again because removing the "(" may have left nothing, and back() needs
    // at least one character.
    if (!argumentText.empty() && argumentText.back() == ')') {
        argumentText.remove_suffix(1);
    }
    return argumentText;
}

std::string StripComments(std::string_view source, std::vector<uint32_t>* origins) {
    std::string cleaned;
    cleaned.reserve(source.size());
    // Every character added to or removed from `cleaned` has its offset added to or removed from
    // `origins` too, so both stay in step.
    const auto keep = [&](char c, std::size_t i) {
        cleaned.push_back(c);
        if (origins) {
            origins->push_back(static_cast<uint32_t>(i));
        }
    };
    bool quoted = false;
    bool inComment = false;
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Characters other than blanks, slashes, quotes and line ends are copied as they are;
        // inside a comment, everything up to the line end goes.
        const std::size_t run = i;
        if (inComment) {
            while (i < source.size() && source[i] != '\r' && source[i] != '\n') {
                ++i;
            }
        } else {
            while (i < source.size() && !kCleaningStops[static_cast<unsigned char>(source[i])]) {
                ++i;
            }
            cleaned.append(source.substr(run, i - run));
            if (origins) {
                for (std::size_t k = run; k < i; ++k) {
                    origins->push_back(static_cast<uint32_t>(k));
                }
            }
        }
        // The run may have used up the text, and then there is no character left to examine.
        if (i == source.size()) {
            break;
        }
        const char c = source[i];
        // Taken from the source, not from `cleaned`, so the third and later blanks of a run are
        // dropped as well. "x  // y" followed by a line end keeps "x", one blank and the line end.
        const char previous = i > 0 ? source[i - 1] : '\0';
        if (c == ' ' && previous == ' ') {
            continue;
        }
        if (inComment) {
            if (c == '\r' || c == '\n') {
                inComment = false;
                quoted = false;
                keep(c, i);
            }
            continue;
        }
        if (isQuote(c)) {
            quoted = !quoted;
        } else if (c == '/' && previous == '/' && !quoted) {
            // The first "/" was copied a moment ago; it belongs to the comment.
            if (!cleaned.empty()) {
                cleaned.pop_back();
                if (origins) {
                    origins->pop_back();
                }
            }
            inComment = true;
            continue;
        }
        keep(c, i);
    }
    return cleaned;
}

std::string RepeatString(int32_t count, std::string_view text) {
    std::string repeated;
    // Must come before the cast below, which would turn a negative count into a huge size.
    if (count <= 0) {
        return repeated;
    }
    repeated.reserve(static_cast<std::size_t>(count) * text.size());
    for (int32_t i = 0; i < count; ++i) {
        repeated.append(text);
    }
    return repeated;
}

std::string ExpandLineBreaks(std::string_view text) {
    std::string expanded;
    expanded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash does not escape another one: of two backslashes before "n", the first is
        // copied and the second forms the carriage return. A backslash at the very end is copied.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            expanded.push_back('\r');
            ++i;
        } else {
            expanded.push_back(text[i]);
        }
    }
    return expanded;
}

}  // namespace nirq
