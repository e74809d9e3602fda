#pragma once
// TNQDirectSound, the game's sound player: one output device and 16 slots, each playing one
// sound once. Usage by the game's main window:
//
//     auto* sound = new TNQDirectSound(applicationMessages(), this);   // owned by the window
//     try {
//         sound->InitSound(this);              // binds the notifications to this window's thread
//     } catch (const std::exception& error) { // no sound output: show a box, play nothing more
//     }
//     sound->PlayWave(folder / "sounds" / "hihatcl.wav");
//
// The build generates the eight sound files into bin/sounds (target nirq_sounds, which the
// game's program should depend on).
//
// Everything runs on the main (window) thread. A sound's end is reported by its notification
// thread through the window's event loop; the slot is reclaimed by the next PlayWave.
//
// Errors: InitSound raises EDirectSoundWrapperError when SDL's audio cannot start and
// EDirectSoundError when no device opens. PlayWave raises std::runtime_error for a file that
// cannot be opened or read as a WAVE sound, and EDirectSoundError for a failed playback call.
// A sound whose buffer cannot be created (for example, a format that cannot be played) is not
// raised: the player shows the box "edirectsounderror" through its MessageSink, once per file
// in the player's life, and goes on.

#include <QObject>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <span>

#include "platform/messages.h"
#include "sound/ddirectsound.h"
#include "sound/wave.h"

namespace nirq {

class TNQDirectSound : public QObject {
public:
    static constexpr int SlotCount = 16;

    // `messages` (which must outlive the player) shows the player's own box.
    explicit TNQDirectSound(MessageSink& messages, QObject* owner = nullptr);
    ~TNQDirectSound() override;

    // Opens the device and binds the notifications to `window`'s event loop (nullptr: no event
    // loop; the player's waits and ServeNotifications() serve them). The offline output is for
    // tests and tools that pull the mix themselves.
    void InitSound(QObject* window, SoundOutput output = SoundOutput::DefaultDevice);

    // Plays `fileName` (a native path) once, or, when it is empty, the WAVE sound in `stream`.
    // Returns at once, or with `wait` after the sound has ended, processing events meanwhile
    // (on the offline output, which nobody plays, it does not wait). With all 16 slots playing
    // the request is dropped silently. A finished sound keeps its slot until the next call.
    void PlayWave(const std::filesystem::path& fileName, bool wait = false,
                  std::span<const std::uint8_t> stream = {});

    // Runs the notifications that are waiting for the main thread; for callers without an
    // event loop. Returns how many ran.
    int ServeNotifications();

    // Read access for tests and tools; slots are numbered 1 to 16.
    TDirectSound* Device() const { return FDevice.get(); }
    bool SlotFree(int slot) const { return FSlotFree.at(slot - 1); }
    bool SlotFinished(int slot) const { return FSlotFinished.at(slot - 1); }
    TDirectSoundBuffer* SlotBuffer(int slot) const { return FBuffers.at(slot - 1).get(); }
    int CurrentSlot() const { return FCurrentSlot; }

private:
    void FreeFinishedSlots();
    int FindFreeSlot() const;
    void StartSlot(const std::filesystem::path& fileName, std::span<const std::uint8_t> stream);
    bool CreateSlotBuffer(const WaveData& wave, const std::filesystem::path& fileName);
    void SoundFinished(TDirectSoundBuffer& sender);
    void ReleaseSlot(int slot);
    void WaitForCurrentSlot();
    void ProcessMessages();

    MessageSink& FMessages;
    std::unique_ptr<TDirectSound> FDevice;  // declared before the buffers, which go first
    std::array<std::unique_ptr<TDirectSoundBuffer>, SlotCount> FBuffers;
    std::array<bool, SlotCount> FSlotFree;
    std::array<bool, SlotCount> FSlotFinished;
    int FCurrentSlot = 0;
    std::set<std::filesystem::path> FReportedFiles;  // unplayable, their box shown ({}: a stream)
};

}  // namespace nirq
