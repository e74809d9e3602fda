#pragma once
// A thin object layer over the sound output: the device TDirectSound, its sound buffers
// TDirectSoundBuffer and the threads TNotifyThread that turn a buffer's notification events into
// calls on the main thread. Every failed call raises EDirectSoundError through
// CheckDirectSoundResult; failures of the layer itself raise EDirectSoundWrapperError.
//
// Threads: everything here runs on the main thread (the thread that created the device),
// except the body of TNotifyThread, which hands each notification to the main thread through
// the device's MainThreadHandover and waits until it has run.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "sound/audiodevice.h"
#include "sound/dsounddefs.h"
#include "sound/dsounderror.h"
#include "sound/handover.h"
#include "sound/soundevent.h"

class QObject;

namespace nirq {

class TDirectSoundBuffer;
class TNotifyThread;

class TDirectSound {
public:
    // Opens `output`; `primaryFlags` are added to the flags of the primary buffer. Raises
    // EDirectSoundWrapperError "Couldn't link to DSOUND.DLL. Check your DirectSound installation."
    // when SDL's audio cannot start, and EDirectSoundError when no device can be opened.
    explicit TDirectSound(SoundOutput output = SoundOutput::DefaultDevice, std::uint32_t primaryFlags = 0);
    // Buffers that are still alive are cut off from the device: they fall silent and their calls
    // fail with DSERR_UNINITIALIZED; their owners still destroy them.
    ~TDirectSound();
    TDirectSound(const TDirectSound&) = delete;
    TDirectSound& operator=(const TDirectSound&) = delete;

    // `window` (an object of the main thread) receives, through its thread's event loop, the
    // notifications of the buffers' threads; with nullptr they are served only by the main
    // thread's waits and by Handover().serve().
    void SetCooperativeLevel(QObject* window, std::uint32_t level);

    TDirectSoundBuffer& PrimaryBuffer() { return *FPrimaryBuffer; }
    MainThreadHandover& Handover() { return FHandover; }
    AudioDevice& Device() { return *FDevice; }

private:
    friend class TDirectSoundBuffer;
    void Register(TDirectSoundBuffer* buffer);
    void Unregister(TDirectSoundBuffer* buffer);

    std::optional<SdlAudioLibrary> FLibrary;
    MainThreadHandover FHandover;
    std::unique_ptr<AudioDevice> FDevice;
    std::vector<TDirectSoundBuffer*> FBuffers;
    std::unique_ptr<TDirectSoundBuffer> FPrimaryBuffer;
};

class TDirectSoundBuffer {
public:
    // Called on the main thread with the buffer and the 0-based index of the position reached.
    using TNotifyEvent = std::function<void(TDirectSoundBuffer& sender, int index)>;

    TDirectSoundBuffer(TDirectSound& device, const DSBUFFERDESC& description);
    // A second buffer that plays the same samples with its own position, volume and pan.
    static std::unique_ptr<TDirectSoundBuffer> Duplicate(TDirectSoundBuffer& source);
    // Ends the notification thread first, then releases the buffer.
    ~TDirectSoundBuffer();
    TDirectSoundBuffer(const TDirectSoundBuffer&) = delete;
    TDirectSoundBuffer& operator=(const TDirectSoundBuffer&) = delete;

    void Lock(std::uint32_t offset, std::uint32_t bytes, std::span<std::uint8_t>& region1,
              std::span<std::uint8_t>& region2, std::uint32_t flags);
    void Unlock(std::span<std::uint8_t> region1, std::span<std::uint8_t> region2);
    void Play(std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags);
    void Stop();
    void SetVolume(std::int32_t volume);
    void SetPan(std::int32_t pan);
    void SetCurrentPosition(std::uint32_t offset);
    std::uint32_t GetCurrentPosition() const;  // the play cursor, in bytes
    std::uint32_t GetStatus() const;           // DSBSTATUS_PLAYING, DSBSTATUS_LOOPING

    // Replaces the notification thread with one for these byte offsets (at most 63;
    // DSBPN_OFFSETSTOP for "when playing stops").
    void SetNotificationPositions(std::span<const std::uint32_t> offsets);

    TNotifyEvent OnNotify;
    const TNotifyThread* NotifyThread() const { return FNotifyThread.get(); }

private:
    friend class TDirectSound;
    TDirectSoundBuffer(TDirectSound& device, std::unique_ptr<AudioBuffer> buffer);
    void Dispatch(int index);
    void Detach();
    AudioBuffer& Buffer() const;

    TDirectSound* FDevice;
    std::unique_ptr<TNotifyThread> FNotifyThread;
    std::unique_ptr<AudioBuffer> FBuffer;
};

class TNotifyThread {
public:
    using THandler = std::function<void(TDirectSoundBuffer& owner, int index)>;

    // Sets up one event per offset plus the thread's stop event, registers the positions with
    // `notify`, and only then starts the thread.
    TNotifyThread(TDirectSoundBuffer& owner, std::span<const std::uint32_t> offsets, AudioBuffer& notify,
                  MainThreadHandover& handover, THandler handler);
    // Ends the thread, serving its hand-over meanwhile, then drops the positions and events.
    ~TNotifyThread();
    TNotifyThread(const TNotifyThread&) = delete;
    TNotifyThread& operator=(const TNotifyThread&) = delete;

    int LastIndex() const { return FLastIndex; }

private:
    void Execute();

    TDirectSoundBuffer& FOwner;
    THandler FHandler;
    AudioBuffer& FNotify;
    MainThreadHandover& FHandover;
    EventGroup FEvents;
    SoundEvent* FStopEvent = nullptr;
    std::vector<DSBPOSITIONNOTIFY> FPositions;
    std::vector<SoundEvent*> FHandles;  // the position events in order, then the stop event
    std::atomic<int> FLastIndex{-1};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::thread FThread;
};

}  // namespace nirq
