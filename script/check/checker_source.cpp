/*
 * Turns offsets in the cleaned text into source lines and columns and gathers the findings placed
 * there. A view passed to at() becomes a cleaned offset, origins_ takes that to a source offset,
 * and a search over the line starts gives line and column. Every finding goes through atSource, so
 * silencing holds for all three ways in. quoted() prepares script text for messages in two steps,
 * shortening it before it becomes UTF-8.
 */
#include "script/check/checker_source.h"

#include <algorithm>
#include <tuple>

#include "platform/codepage.h"
#include "script/text_scan.h"

namespace nirq::check {

Source::Source(std::string_view text) : text_(text) {
    origins_.reserve(text.size());
    cleaned_ = StripComments(text, &origins_);
    lineStarts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "\r\n" counts as one break, at its "\n", and a lone "\r" counts too: "a\r\nb" gives the
        // line starts 0 and 3.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            lineStarts_.push_back(i + 1);
        }
    }
}

std::size_t Source::origin(std::size_t cleanedOffset) const {
    return cleanedOffset < origins_.size() ? origins_[cleanedOffset] : text_.size();
}

std::size_t Source::offsetOf(std::string_view part) const {
    // Plain pointer arithmetic: `part` must view into cleaned_, and a view into any other string
    // gives a meaningless offset.
    const auto offset = part.data() - cleaned_.data();
    return offset < 0 ? 0 : std::min(static_cast<std::size_t>(offset), cleaned_.size());
}

void Source::position(std::size_t sourceOffset, int& line, int& column) const {
    const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), sourceOffset);
    const std::size_t start = *(next - 1);
    line = static_cast<int>(next - lineStarts_.begin());
    column = static_cast<int>(sourceOffset - start) + 1;
}

int Source::lineOf(std::size_t sourceOffset) const {
    int line = 0;
    int column = 0;
    position(sourceOffset, line, column);
    return line;
}

void Findings::atSource(std::size_t sourceOffset, FindingSeverity severity, std::string text) {
    // A finding exactly at the limit is still kept.
    if (sourceOffset > silencedAfter_) {
        return;
    }
    Finding finding;
    finding.severity = severity;
    finding.text = std::move(text);
    source_.position(sourceOffset, finding.line, finding.column);
    findings_.push_back(std::move(finding));
}

void Findings::at(std::string_view cleanedPart, FindingSeverity severity, std::string text) {
    atCleaned(source_.offsetOf(cleanedPart), severity, std::move(text));
}

void Findings::atCleaned(std::size_t cleanedOffset, FindingSeverity severity, std::string text) {
    atSource(source_.origin(cleanedOffset), severity, std::move(text));
}

std::vector<Finding> Findings::sorted() const {
    std::vector<Finding> result = findings_;
    auto key = [](const Finding& f) { return std::tie(f.line, f.column, f.severity, f.text); };
    std::stable_sort(result.begin(), result.end(),
                     [&](const Finding& a, const Finding& b) { return key(a) < key(b); });
    // unique() drops only neighbours; sorting by the same full key has put equal findings side by
    // side.
    result.erase(std::unique(result.begin(), result.end(),
                             [&](const Finding& a, const Finding& b) { return key(a) == key(b); }),
                 result.end());
    return result;
}

std::string utf8(std::string_view ansi) {
    return ansiToQString(ansi).toUtf8().toStdString();
}

std::string quoted(std::string_view ansi) {
    constexpr std::size_t kLongest = 48;
    std::string shown;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        const char c = ansi[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n') {
                ++i;
            }
            shown += '\x01';  // stands for the line break until the text is UTF-8
        } else if (c == '\t') {
            shown += ' ';
        } else if (static_cast<unsigned char>(c) < 32) {
            shown += '?';
        } else {
            shown += c;
        }
    }
    if (shown.size() > kLongest) {
        // Keeps 23 bytes from each end around the mark, 47 in all. \x01 and \x02 cannot come from
        // the script itself, because the loop turns its control characters into blanks or "?".
        shown = shown.substr(0, kLongest / 2 - 1) + '\x02' + shown.substr(shown.size() - kLongest / 2 + 1);
    }
    std::string text = utf8(shown);
    std::string result = "\u201E";
    for (const char c : text) {
        if (c == '\x01') {
            result += "\u23CE";
        } else if (c == '\x02') {
            result += "\u2026";
        } else {
            result += c;
        }
    }
    return result + "\u201C";
}

}  // namespace nirq::check
