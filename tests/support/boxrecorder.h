#pragma once
// A MessageSink for tests: keeps every box and answers yes/no questions as told.

#include <string>
#include <vector>

#include "platform/messages.h"

namespace nirq::testing {

struct RecordedBox {
    std::string text;
    std::string caption;
    MessageIcon icon;
    MessageButtons buttons;

    bool operator==(const RecordedBox&) const = default;
};

class BoxRecorder : public MessageSink {
public:
    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                              MessageButtons buttons) override {
        boxes.push_back({std::string(text), std::string(caption), icon, buttons});
        return buttons == MessageButtons::YesNo ? yesNoAnswer : MessageAnswer::Ok;
    }

    std::vector<RecordedBox> boxes;
    MessageAnswer yesNoAnswer = MessageAnswer::Yes;
};

}  // namespace nirq::testing
