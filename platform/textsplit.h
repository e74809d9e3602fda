#pragma once
// Cutting texts into lines and fields, the same way for every file format of the suite.

#include <string_view>
#include <vector>

namespace nirq {

// The pieces between the separators: "a\b" cut at '\' gives "a" and "b"; "" gives one empty
// piece; a separator at the end gives an empty last piece.
inline std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

// The lines of a text, ended by "\n" or "\r\n" (the "\r" is dropped) or by the end of the text;
// a text that ends with a line end has no empty line after it.
inline std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace nirq
