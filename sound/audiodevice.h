#pragma once
// The sound output that the DirectSound-style objects sit on: an SDL audio device (or an offline
// output that a caller pulls the mix from) with a mixer, and the sound buffers that play on it.
// Every call answers with a result code, as the classic interface does; the objects of
// ddirectsound.h turn failed codes into exceptions.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "sound/dsounddefs.h"
#include "sound/mixer.h"

namespace nirq {

// Where the mix goes: the default SDL audio device, or nowhere until a caller pulls it with
// renderOffline() (tests, tools).
enum class SoundOutput { DefaultDevice, Offline };

// The output is always interleaved stereo with signed 16-bit samples.
struct OutputFormat {
    int sampleRate = 44100;
    int periodFrames = 512;  // frames the output takes at a time
};

// Keeps SDL's audio subsystem initialised while it lives.
class SdlAudioLibrary {
public:
    SdlAudioLibrary();
    ~SdlAudioLibrary();
    SdlAudioLibrary(const SdlAudioLibrary&) = delete;
    SdlAudioLibrary& operator=(const SdlAudioLibrary&) = delete;
    bool linked() const { return linked_; }

private:
    bool linked_ = false;
};

class AudioBuffer;

class AudioDevice {
public:
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    HRESULT createSoundBuffer(const DSBUFFERDESC* description, std::unique_ptr<AudioBuffer>& buffer);
    HRESULT duplicateSoundBuffer(const AudioBuffer& source, std::unique_ptr<AudioBuffer>& buffer);
    HRESULT setCooperativeLevel(std::uint32_t level);

    OutputFormat format() const { return format_; }
    SoundOutput output() const { return output_; }
    // Whether a device is taking the mix on its own: false for the offline output and for a
    // device that has stopped (for example, unplugged).
    bool isRunning() const;
    // Mixes the next frames into `stereo` (interleaved); for the offline output.
    void renderOffline(std::span<std::int16_t> stereo);

    Mixer& mixer() { return mixer_; }

private:
    friend HRESULT DirectSoundCreate(SoundOutput output, std::unique_ptr<AudioDevice>& device);
    explicit AudioDevice(SoundOutput output) : output_(output) {}
    HRESULT open();
    static void audioCallback(void* device, std::uint8_t* stream, int bytes);

    const SoundOutput output_;
    OutputFormat format_;
    std::uint32_t deviceId_ = 0;  // the SDL device, 0 when none is open
    Mixer mixer_;
};

// Opens `output`. The default device needs an SdlAudioLibrary that is linked; it fails with
// DSERR_NODRIVER when SDL cannot open a device.
HRESULT DirectSoundCreate(SoundOutput output, std::unique_ptr<AudioDevice>& device);

// A sound buffer: its bytes in the sound's own format (what Lock hands out) and, after Unlock,
// the same sound converted once to the output format, which the mixer plays.
class AudioBuffer {
public:
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    HRESULT lock(std::uint32_t offset, std::uint32_t bytes, std::span<std::uint8_t>& region1,
                 std::span<std::uint8_t>& region2, std::uint32_t flags);
    HRESULT unlock(std::span<std::uint8_t> region1, std::span<std::uint8_t> region2);
    HRESULT play(std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags);
    HRESULT stop();
    HRESULT setVolume(std::int32_t volume);
    HRESULT setPan(std::int32_t pan);
    HRESULT setCurrentPosition(std::uint32_t offset);
    HRESULT getCurrentPosition(std::uint32_t* playCursor, std::uint32_t* writeCursor) const;
    HRESULT getStatus(std::uint32_t* status) const;

    // Whether the buffer gives position notifications (it was made with
    // DSBCAPS_CTRLPOSITIONNOTIFY).
    bool canNotify() const;
    // Replaces the notification positions; only while the buffer is stopped.
    HRESULT setNotificationPositions(std::span<const DSBPOSITIONNOTIFY> positions);
    // Drops the notification positions at once, also while playing: afterwards the mixer no
    // longer touches their events.
    void clearNotifications();

private:
    friend class AudioDevice;
    AudioBuffer(AudioDevice& device, std::uint32_t flags, const WAVEFORMATEX& format,
                std::shared_ptr<std::vector<std::uint8_t>> bytes);
    bool isPrimary() const { return (flags_ & DSBCAPS_PRIMARYBUFFER) != 0; }
    std::uint64_t outputFrameOf(std::uint32_t byteOffset) const;
    void applyGains();

    AudioDevice& device_;
    const std::uint32_t flags_;
    const WAVEFORMATEX format_;
    std::shared_ptr<std::vector<std::uint8_t>> bytes_;  // shared with duplicates
    std::shared_ptr<Mixer::Voice> voice_;
    std::int32_t volume_ = DSBVOLUME_MAX;
    std::int32_t pan_ = 0;
};

}  // namespace nirq
