/*
 * Keeps sound tests from hanging and turns exceptions into comparable text. Waiting is done by
 * polling on the caller's thread, while the watchdog uses a thread of its own that ends the
 * program.
 */
#include "soundtesting.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

namespace nirq::test {

bool pumpUntil(const std::function<bool()>& done, const std::function<void()>& step) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more, so a last step that succeeds just at the deadline still counts.
    return done();
}

struct Watchdog::State {
    std::mutex mutex;
    std::condition_variable dismissed;
    bool done = false;
    std::thread thread;
};

Watchdog::Watchdog(std::chrono::seconds limit, std::string what) : state_(std::make_unique<State>()) {
    // The thread borrows the state by plain pointer, which holds because the destructor joins it
    // before the state is freed.
    state_->thread = std::thread([state = state_.get(), limit, what = std::move(what)] {
        std::unique_lock lock(state->mutex);
        // The predicate covers a dismissal that comes before the wait begins, as well as spurious
        // wake-ups.
        if (!state->dismissed.wait_for(lock, limit, [state] { return state->done; })) {
            std::fprintf(stderr, "watchdog: %s did not finish in time\n", what.c_str());
            std::abort();
        }
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(state_->mutex);
        state_->done = true;
    }
    state_->dismissed.notify_all();
    state_->thread.join();
}

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace nirq::test
