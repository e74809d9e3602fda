#pragma once
// Hands calls from worker threads to the main thread and makes the worker wait until the main
// thread has run them. The sound layer's notification threads report this way, so that the
// player's state is only ever touched on the main thread and needs no locks.
//
// The main thread serves the queued calls in one of two ways:
//  - through the Qt event loop: after bindToEventLoop(), every queued call also posts an event
//    that serves the queue, so a running QCoreApplication needs nothing else;
//  - by calling serve(), serveFor() or serveUntil() itself (tests, waits without an event loop).
// A main thread that waits for a worker to end must wait with serveUntil(), so that a worker
// that is just handing over a call can finish: that is what keeps the two from deadlocking.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

namespace nirq {

class MainThreadHandover {
public:
    // The constructing thread is the main thread.
    MainThreadHandover();
    ~MainThreadHandover();
    MainThreadHandover(const MainThreadHandover&) = delete;
    MainThreadHandover& operator=(const MainThreadHandover&) = delete;

    // Runs `call` on the main thread and returns when it has run; on the main thread itself it
    // runs at once. An exception from `call` propagates on the main thread, not here.
    void synchronize(const std::function<void()>& call);

    // Main thread: runs every queued call; returns how many ran.
    int serve();
    // Main thread: waits up to `timeout` for a call (or a poke), then serves.
    int serveFor(std::chrono::milliseconds timeout);
    // Main thread: serves calls until `done()` holds. Whoever makes done() true calls poke().
    void serveUntil(const std::function<bool()>& done);
    // Wakes a main thread that waits in serveFor() or serveUntil().
    void poke();

    // Also serve through the event loop of `target`'s thread, which must be the main thread;
    // nullptr stops that. Returns false when `target` lives on another thread.
    bool bindToEventLoop(QObject* target);

    bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }

private:
    struct Request {
        const std::function<void()>* call;
        bool done = false;
    };

    void finish(Request& request);

    const std::thread::id mainThread_;
    std::mutex mutex_;
    std::condition_variable workArrived_;
    std::condition_variable workDone_;
    std::deque<Request*> queue_;
    bool poked_ = false;
    std::unique_ptr<QObject> eventTarget_;  // receives the posted "serve" events
};

}  // namespace nirq
