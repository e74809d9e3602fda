#pragma once
// Stand-ins for the platform's message boxes and shell, installed for the life of a test.

#include <string>
#include <vector>

#include "platform/messagebox.h"
#include "platform/shell.h"

namespace nirq {

struct RecordedMessage {
    std::string text;
    std::string caption;
    MessageIcon icon;
};

class MessageRecorder : public MessageSink {
public:
    MessageRecorder() { setApplicationMessages(this); }
    ~MessageRecorder() override { setApplicationMessages(nullptr); }

    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                              MessageButtons) override {
        messages.push_back({std::string(text), std::string(caption), icon});
        return MessageAnswer::Ok;
    }

    std::vector<RecordedMessage> messages;
};

class OpenRecorder : public Opener {
public:
    explicit OpenRecorder(bool succeeds) : succeeds_(succeeds) { setOpener(this); }
    ~OpenRecorder() override { setOpener(nullptr); }

    bool open(const OpenRequest& request) override {
        requests.push_back(request);
        return succeeds_;
    }

    std::vector<OpenRequest> requests;

private:
    bool succeeds_;
};

}  // namespace nirq
