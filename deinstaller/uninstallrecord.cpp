/*
 * Sorts the lines of the uninstall data under their section headings and looks them up by section
 * name.
 */
#include "deinstaller/uninstallrecord.h"

#include "installer/uninstalllist.h"
#include "platform/textsplit.h"

namespace nirq {

const std::vector<std::string>& UninstallRecord::lines(std::string_view section) const {
    // Lives as long as the program, so a reference can be returned for a missing section too.
    static const std::vector<std::string> kNone;
    const auto found = sections.find(section);
    return found == sections.end() ? kNone : found->second;
}

std::string UninstallRecord::programName() const {
    const std::vector<std::string>& names = lines(kProgramSection);
    return names.empty() ? std::string() : names.front();
}

UninstallRecord parseUninstallRecord(std::string_view text) {
    UninstallRecord record;
    std::vector<std::string>* section = nullptr;
    for (const std::string_view line : textLines(text)) {
        // The opening comment lines; inside a section "//" may begin a path.
        if (line.empty() || (section == nullptr && line.starts_with("//"))) {
            continue;
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // A heading that comes again continues the first list. The pointer stays valid, as
            // std::map does not move its elements when others are added.
            section = &record.sections[std::string(line.substr(1, line.size() - 2))];
        } else if (section != nullptr) {
            section->emplace_back(line);
        }
    }
    return record;
}

}  // namespace nirq
