#pragma once
// Helpers for the sound tests: waits with a time limit, a watchdog.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace nirq::test {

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
