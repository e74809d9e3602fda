#pragma once
// Message sinks for tests, fuzz targets and benchmarks. BoxRecorder keeps every box and answers
// yes/no questions as told; SilentMessages keeps none and answers Yes. Other boxes get OK.

#include <ostream>
#include <string>
#include <vector>

#include "platform/messages.h"

namespace nirq::testing {

struct RecordedBox {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;

    bool operator==(const RecordedBox&) const = default;
};

// "[caption] text (icon N)", with ", yes/no" for a question: what a failed comparison shows.
inline std::ostream& operator<<(std::ostream& out, const RecordedBox& box) {
    out << "[" << box.caption << "] " << box.text << " (icon " << static_cast<int>(box.icon);
    if (box.buttons == MessageButtons::YesNo) {
        out << ", yes/no";
    }
    return out << ")";
}

// For runs that may show more boxes than are worth keeping (fuzz targets, benchmarks).
class SilentMessages : public MessageSink {
public:
    MessageAnswer showMessage(std::string_view, std::string_view, MessageIcon,
                              MessageButtons buttons) override {
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
};

class BoxRecorder : public MessageSink {
public:
    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                              MessageButtons buttons) override {
        boxes.push_back({std::string(text), std::string(caption), icon, buttons});
        return buttons == MessageButtons::YesNo ? yesNoAnswer : MessageAnswer::Ok;
    }

    // The texts of the boxes, in order.
    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const RecordedBox& box : boxes) {
            result.push_back(box.text);
        }
        return result;
    }

    std::vector<RecordedBox> boxes;
    MessageAnswer yesNoAnswer = MessageAnswer::Yes;
};

}  // namespace nirq::testing
