#pragma once
// The script as the checker reads it: the source bytes, the cleaned text that loading works on,
// and for every cleaned character the source position it came from, so that a finding about
// the cleaned text can name the line and column of the source. Also the list of findings.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/check/checker.h"

namespace nirq::check {

class Source {
public:
    explicit Source(std::string_view text);

    std::string_view text() const { return text_; }
    // Exactly what StripComments makes of the text.
    std::string_view cleaned() const { return cleaned_; }

    // The source offset the cleaned character at `cleanedOffset` came from; the end of the
    // cleaned text maps to the end of the source.
    std::size_t origin(std::size_t cleanedOffset) const;
    // The cleaned offset of a view into cleaned().
    std::size_t offsetOf(std::string_view part) const;
    // Line and column (both from 1) of a source offset.
    void position(std::size_t sourceOffset, int& line, int& column) const;
    int lineOf(std::size_t sourceOffset) const;

private:
    std::string_view text_;
    std::string cleaned_;
    std::vector<uint32_t> origins_;
    std::vector<std::size_t> lineStarts_;
};

class Findings {
public:
    explicit Findings(const Source& source) : source_(source) {}

    // At a source offset.
    void atSource(std::size_t sourceOffset, FindingSeverity severity, std::string text);
    // At the first character of a view into the cleaned text.
    void at(std::string_view cleanedPart, FindingSeverity severity, std::string text);
    void atCleaned(std::size_t cleanedOffset, FindingSeverity severity, std::string text);

    void error(std::string_view cleanedPart, std::string text) {
        at(cleanedPart, FindingSeverity::Error, std::move(text));
    }
    void warning(std::string_view cleanedPart, std::string text) {
        at(cleanedPart, FindingSeverity::Warning, std::move(text));
    }

    // After a mistake that makes the scans read the rest of the script otherwise than it was
    // written (a string literal that is never closed), findings beyond `sourceOffset` would
    // only be echoes of it: they are dropped from then on.
    void silenceAfter(std::size_t sourceOffset) { silencedAfter_ = std::min(silencedAfter_, sourceOffset); }

    // By line and column; a finding reported twice at one place is kept once.
    std::vector<Finding> sorted() const;

private:
    const Source& source_;
    std::vector<Finding> findings_;
    std::size_t silencedAfter_ = SIZE_MAX;
};

// A script text for a finding, as UTF-8 in quotation marks: „text“. Line breaks show as "⏎",
// and a long text is shortened in the middle.
std::string quoted(std::string_view ansi);
// A name or other short text as UTF-8, without quotation marks.
std::string utf8(std::string_view ansi);

}  // namespace nirq::check
