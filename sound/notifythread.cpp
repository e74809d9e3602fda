/*
 * Waits on a thread of its own for a buffer's notification events and passes each one to the
 * handler on the main thread. The constructor registers the events before the thread starts; the
 * destructor ends the thread before it unregisters them.
 */
#include <new>
#include <string>

#include "ddirectsound.h"

namespace nirq {

TNotifyThread::TNotifyThread(TDirectSoundBuffer& owner, std::span<const std::uint32_t> offsets,
                             AudioBuffer& notify, MainThreadHandover& handover, THandler handler)
    : FOwner(owner), FHandler(std::move(handler)), FNotify(notify), FHandover(handover) {
    // The stop event takes one place, so 63 offsets fit and 64 are refused.
    if (offsets.size() + 1 > MAXIMUM_WAIT_OBJECTS) {
        throw EDirectSoundWrapperError("Notification positions exceed maximum of " +
                                       std::to_string(MAXIMUM_WAIT_OBJECTS));
    }
    try {
        FStopEvent = &FEvents.Create(true);
        FPositions.reserve(offsets.size());
        FHandles.reserve(offsets.size() + 1);
        for (const std::uint32_t offset : offsets) {
            SoundEvent& event = FEvents.Create(false);
            FPositions.push_back(DSBPOSITIONNOTIFY{offset, &event});
            FHandles.push_back(&event);
        }
        // The stop event comes last, so an index below the offset count is a position: with two
        // offsets, 2 means stop.
        FHandles.push_back(FStopEvent);
    } catch (const std::bad_alloc&) {
        throw EDirectSoundWrapperError("Error creating event");
    }
    CheckDirectSoundResult(FNotify.setNotificationPositions(FPositions));
    try {
        FThread = std::thread(&TNotifyThread::Execute, this);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the registration is undone
        // here.
        FNotify.clearNotifications();
        throw;
    }
}

TNotifyThread::~TNotifyThread() {
    // The flag is set before the event, so the woken thread sees it and leaves its loop.
    FTerminated = true;
    FStopEvent->Set();
    // A thread that is handing over a notification waits for the main thread: serve it.
    FHandover.serveUntil([this] { return FFinished.load(); });
    FThread.join();
    FNotify.clearNotifications();
}

void TNotifyThread::Execute() {
    const std::size_t count = FPositions.size();
    while (!FTerminated) {
        const std::size_t reached = FEvents.WaitForAny(FHandles);
        if (reached < count) {
            const int index = static_cast<int>(reached);
            FLastIndex = index;
            FHandover.synchronize([this, index] { FHandler(FOwner, index); });
        }
    }
    // FFinished must be set before the poke, or the destructor's wait could check too early and
    // sleep on.
    FFinished = true;
    FHandover.poke();
}

}  // namespace nirq
