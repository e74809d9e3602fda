#include "script/text_scan.h"

namespace nirq {

std::size_t findClosing(std::string_view text, std::size_t open, char openChar, char closeChar) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == openChar) {
            ++depth;
        } else if (text[i] == closeChar && --depth == 0) {
            return i;
        }
    }
    return text.size();
}

std::string StripComments(std::string_view source) {
    std::string cleaned;
    cleaned.reserve(source.size());
    bool quoted = false;
    bool inComment = false;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        const char previous = i > 0 ? source[i - 1] : '\0';
        if (c == ' ' && previous == ' ') {
            continue;
        }
        if (inComment) {
            if (c == '\r' || c == '\n') {
                inComment = false;
                quoted = false;
                cleaned.push_back(c);
            }
            continue;
        }
        if (isQuote(c)) {
            quoted = !quoted;
        } else if (c == '/' && previous == '/' && !quoted) {
            // The first "/" was copied a moment ago; it belongs to the comment.
            if (!cleaned.empty()) {
                cleaned.pop_back();
            }
            inComment = true;
            continue;
        }
        cleaned.push_back(c);
    }
    return cleaned;
}

std::string RepeatString(int32_t count, std::string_view text) {
    std::string repeated;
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
