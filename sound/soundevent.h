#pragma once
// Events that one thread waits on together, signalled from other threads (the mixer, the main
// thread): a small stand-in for kernel event objects and a wait for any of several.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace nirq {

class EventGroup;

class SoundEvent {
public:
    // An auto-reset event is reset by the wait that it ends; a manual-reset one stays set.
    SoundEvent(EventGroup& group, bool manualReset) : group_(group), manualReset_(manualReset) {}
    SoundEvent(const SoundEvent&) = delete;
    SoundEvent& operator=(const SoundEvent&) = delete;

    void Set();
    void Reset();

private:
    friend class EventGroup;
    EventGroup& group_;
    const bool manualReset_;
    bool signalled_ = false;  // guarded by the group's mutex
};

class EventGroup {
public:
    // A new event of this group; it lives as long as the group.
    SoundEvent& Create(bool manualReset);

    // Blocks until one of `events` (all of this group) is set and returns the lowest index of a
    // set one; an auto-reset event is reset on the way out.
    std::size_t WaitForAny(std::span<SoundEvent* const> events);

private:
    friend class SoundEvent;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<SoundEvent>> events_;
};

}  // namespace nirq
