#pragma once
// Helpers for the sound tests: recorded message boxes, waits with a time limit, a watchdog.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/messages.h"

namespace nirq::test {

class RecordingSink : public MessageSink {
public:
    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                              MessageButtons buttons) override;
    std::vector<std::string> lines;  // messageLine() of every box
    std::vector<MessageIcon> icons;
};

// Calls `step` until `done()` holds or five seconds have passed; returns done().
bool pumpUntil(const std::function<bool()>& done, const std::function<void()>& step);

// Aborts the test program when it is not dismissed within `limit`: turns a deadlock into a
// failure with a message instead of a hang.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit, std::string what);
    ~Watchdog();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The message of the exception that `action` raises, or "(no error)".
std::string errorOf(const std::function<void()>& action);

}  // namespace nirq::test
