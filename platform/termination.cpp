/*
 * Turns termination signals into a stored number and a readable pipe end. The handler does no more
 * than that; ordinary code asks terminationSignal, waits on the descriptor or sleeps in
 * sleepUnlessTerminated, which the same pipe wakes. The pipe is made before the handlers are
 * installed, because they write to it.
 */
#include "platform/termination.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace nirq {
namespace {

std::atomic<int> receivedSignal{0};
int wakeRead = -1;
int wakeWrite = -1;

void onTerminationSignal(int signal) {
    // A signal can arrive between a failed call and the look at its errno.
    const int savedErrno = errno;
    int none = 0;
    // Succeeds only while the value is 0: SIGINT followed by SIGTERM stays SIGINT.
    receivedSignal.compare_exchange_strong(none, signal);
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, &byte, 1);  // a full pipe wakes too
    errno = savedErrno;
}

}  // namespace

void catchTerminationSignals() {
    if (wakeRead >= 0) {
        return;
    }
    int ends[2];
    // Without O_NONBLOCK a full pipe would block the handler, and draining would wait on an empty
    // one.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;  // the signals then end the process as usual
    }
    wakeRead = ends[0];
    wakeWrite = ends[1];
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);  // a closed terminal
}

int terminationSignal() {
    return receivedSignal.load();
}

int terminationWakeDescriptor() {
    return wakeRead;
}

void drainTerminationWakeups() {
    char buffer[64];
    while (wakeRead >= 0 && ::read(wakeRead, buffer, sizeof buffer) > 0) {
    }
}

bool sleepUnlessTerminated(std::chrono::milliseconds duration) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + duration;
    while (terminationSignal() == 0) {
        // Rounded up: 0.3 ms left polls for 1 ms instead of spinning with 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return true;
        }
        // Without the handlers the descriptor is -1, which poll skips: a plain sleep.
        pollfd wake{wakeRead, POLLIN, 0};
        ::poll(&wake, 1, static_cast<int>(std::min<decltype(left)>(left, 1 << 30)));
    }
    return false;
}

}  // namespace nirq
