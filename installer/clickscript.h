#pragma once
// Scripted clicks for unattended runs (NIRQ_CLICKS): a text file (UTF-8) with one step per line,
// taken in order each time a modal script window waits for the user.
//
//     Weiter               clicks the control "Weiter" (a button, check box or radio button),
//                          or double-clicks it when it is a list box
//     Name=Eva             types "Eva" into the edit "Name"
//     Liste=Deutsch        selects the item "Deutsch" of the list box "Liste"
//
// Blank lines are skipped and blanks around names and texts are dropped. A waiting window takes
// steps up to and including the next click.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nirq {

struct ClickStep {
    int line = 0;         // 1-based, for messages
    std::string control;  // Windows-1252, as the script names controls
    // UTF-8, as typed: set for "name=text". A person's typing is not limited to Windows-1252
    // either, and the edit hands the script a bound drive for a folder it cannot name.
    std::optional<std::string> text;
};

class ClickScript {
public:
    explicit ClickScript(std::vector<ClickStep> steps) : steps_(std::move(steps)) {}

    // Reads the file; std::nullopt when it cannot be read.
    static std::optional<ClickScript> load(const std::filesystem::path& file);
    static ClickScript parse(std::string_view utf8Text);

    // The next step, or null when all are used.
    const ClickStep* next() { return next_ < steps_.size() ? &steps_[next_++] : nullptr; }

private:
    std::vector<ClickStep> steps_;
    std::size_t next_ = 0;
};

}  // namespace nirq
