/*
 * Queues calls from worker threads and runs them on the thread that built the object. A worker
 * puts a pointer to its own request in the queue and sleeps until the main thread has run the call
 * and marked it done. One mutex guards the queue, the done flags, the poke flag and the event
 * target, but it is released while a call runs.
 */
#include "handover.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace nirq {

MainThreadHandover::MainThreadHandover() : mainThread_(std::this_thread::get_id()) {}

// Destroying the target also drops the serve events still posted to it, so none of them reaches a
// dead handover.
MainThreadHandover::~MainThreadHandover() {
    std::lock_guard lock(mutex_);
    eventTarget_.reset();
}

void MainThreadHandover::synchronize(const std::function<void()>& call) {
    if (onMainThread()) {
        call();
        return;
    }
    // The request lives on the worker's stack and points to the caller's function; both stay valid
    // because this method waits for `done`.
    Request request{&call};
    std::unique_lock lock(mutex_);
    queue_.push_back(&request);
    workArrived_.notify_all();
    // Posting under the lock keeps bindToEventLoop() from replacing the target meanwhile. An event
    // that arrives after the queue was served elsewhere finds it empty and does nothing.
    if (eventTarget_) {
        QMetaObject::invokeMethod(
            eventTarget_.get(), [this] { serve(); }, Qt::QueuedConnection);
    }
    workDone_.wait(lock, [&] { return request.done; });
}

void MainThreadHandover::finish(Request& request) {
    // Once the lock is released the worker may return and destroy the request, so nothing may
    // touch it afterwards.
    std::lock_guard lock(mutex_);
    request.done = true;
    workDone_.notify_all();
}

int MainThreadHandover::serve() {
    int served = 0;
    for (;;) {
        Request* request = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                return served;
            }
            request = queue_.front();
            queue_.pop_front();
        }
        // The worker is released also when the call throws; after that `request` is gone.
        struct Release {
            MainThreadHandover& handover;
            Request& request;
            ~Release() { handover.finish(request); }
        } release{*this, *request};
        (*request->call)();
        ++served;
    }
}

int MainThreadHandover::serveFor(std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(mutex_);
        workArrived_.wait_for(lock, timeout, [this] { return !queue_.empty() || poked_; });
        poked_ = false;
    }
    return serve();
}

void MainThreadHandover::serveUntil(const std::function<bool()>& done) {
    for (;;) {
        serve();
        if (done()) {
            return;
        }
        // A poke sent between done() and this wait is not lost, because poked_ stays set until it
        // is cleared here.
        std::unique_lock lock(mutex_);
        workArrived_.wait(lock, [this] { return !queue_.empty() || poked_; });
        poked_ = false;
    }
}

void MainThreadHandover::poke() {
    std::lock_guard lock(mutex_);
    poked_ = true;
    workArrived_.notify_all();
}

bool MainThreadHandover::bindToEventLoop(QObject* target) {
    if (!onMainThread() || (target != nullptr && target->thread() != QThread::currentThread())) {
        return false;
    }
    std::lock_guard lock(mutex_);
    eventTarget_.reset();
    if (target != nullptr) {
        // The new object belongs to the current thread, so its queued events run on the main
        // thread.
        eventTarget_ = std::make_unique<QObject>();
    }
    return true;
}

}  // namespace nirq
