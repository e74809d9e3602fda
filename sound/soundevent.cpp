/*
 * Lets a thread sleep until one of several events is set, using one mutex and one condition
 * variable for the whole group. Set raises a flag under that mutex and wakes the waiters;
 * WaitForAny then scans its list again.
 */
#include "soundevent.h"

namespace nirq {

void SoundEvent::Set() {
    std::lock_guard lock(group_.mutex_);
    signalled_ = true;
    group_.changed_.notify_all();
}

void SoundEvent::Reset() {
    std::lock_guard lock(group_.mutex_);
    signalled_ = false;
}

SoundEvent& EventGroup::Create(bool manualReset) {
    auto event = std::make_unique<SoundEvent>(*this, manualReset);
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    return *events_.back();
}

std::size_t EventGroup::WaitForAny(std::span<SoundEvent* const> events) {
    std::unique_lock lock(mutex_);
    for (;;) {
        for (std::size_t i = 0; i < events.size(); ++i) {
            SoundEvent& event = *events[i];
            if (event.signalled_) {
                if (!event.manualReset_) {
                    event.signalled_ = false;
                }
                return i;
            }
        }
        // The scan and the start of this wait happen under one lock, so a Set between them cannot
        // be missed.
        changed_.wait(lock);
    }
}

}  // namespace nirq
