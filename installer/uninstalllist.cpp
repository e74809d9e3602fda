#include "installer/uninstalllist.h"

#include <algorithm>

#include "platform/atomicfile.h"
#include "platform/textjoin.h"

namespace nirq {

UninstallList::UninstallList()
    : lines_{"// Informationen zur Deinstallation", "// Automatisch erzeugt von Nirq-Setup 2.0", ""} {}

UninstallList::Position UninstallList::firstLineEqualTo(const std::string& text) {
    if (const auto cached = headers_.find(text); cached != headers_.end()) {
        return cached->second;
    }
    const Position found = std::find(lines_.begin(), lines_.end(), text);
    if (found != lines_.end()) {
        headers_.emplace(text, found);
    }
    return found;
}

void UninstallList::addLine(std::string_view section, std::string_view line) {
    const std::string header = joined("[", section, "]");
    headers_.erase(std::string(line));  // it may now be the first line of that text
    if (const Position found = firstLineEqualTo(header); found != lines_.end()) {
        lines_.emplace(std::next(found), line);
        return;
    }
    lines_.push_back(header);
    headers_[header] = std::prev(lines_.end());
    lines_.emplace_back(line);
}

std::vector<std::string> UninstallList::lines() const {
    return {lines_.begin(), lines_.end()};
}

std::string UninstallList::text() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool UninstallList::save(const std::filesystem::path& file, std::string* error,
                         const NamingWatcher& watcher) const {
    // Atomic, not flushed to the disk: like the installed files it lists, whose loss in a crash
    // it could not prevent. A flush here waits for the whole installation's data to reach the
    // disk, which costs more than the copying itself.
    return writeFileAtomically(file, text(), FileMode::Regular, false, error, watcher);
}

}  // namespace nirq
