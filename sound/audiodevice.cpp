/*
 * Plays sound buffers through a mixer and reports failures as result codes. With a real device,
 * SDL calls audioCallback for each period and the mixer fills the stream; offline, nothing is
 * mixed until renderOffline is called. Sound data goes from lock, which exposes a buffer's source
 * bytes, to unlock, which converts them for the mixer voice that play starts. Callers give
 * positions in source bytes while the mixer counts output frames, so the output rate must be
 * settled before buffers are created. A primary buffer has no voice, hence the isPrimary tests
 * before voice_ is dereferenced. Buffers refer to their device and must be destroyed before it.
 */
#include "audiodevice.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <new>

#include "sound/pcmconvert.h"

namespace nirq {
namespace {

// Frames the output takes at a time. Small, so that a sound starts within about ten
// milliseconds of its request.
constexpr int kPeriodFrames = 512;
constexpr int kPreferredRate = 44100;

// Gain of an attenuation in hundredths of a decibel; the lowest volume is silence.
float attenuationGain(std::int32_t hundredthsOfDecibel) {
    // The bottom of the range gives exactly zero, where the power below would still leave a tiny
    // gain.
    if (hundredthsOfDecibel <= DSBVOLUME_MIN) {
        return 0.0f;
    }
    // 2000 is 100 steps per decibel times the 20 decibels that make a factor of ten in amplitude:
    // -600 gives 10^-0.3, about 0.5, and -2000 gives 0.1.
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

// Compares addresses as integers, because ordering pointers into unrelated arrays is not defined
// by the language.
bool liesWithin(std::span<const std::uint8_t> region, const std::vector<std::uint8_t>& bytes) {
    // An empty region passes whatever its pointer, so the unused second region of a lock can be
    // handed back as it is.
    if (region.empty()) {
        return true;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const auto first = reinterpret_cast<std::uintptr_t>(region.data());
    // The length is compared with the room left, not added to the address, so a huge length cannot
    // wrap around. With 100 bytes, a region of 20 at offset 90 fails because only 10 are left.
    return first >= begin && first - begin <= bytes.size() && region.size() <= bytes.size() - (first - begin);
}

// 8-bit PCM is unsigned and rests at its midpoint 0x80; wider PCM is signed and rests at zero.
std::uint8_t silenceByte(const WAVEFORMATEX& format) {
    return format.wBitsPerSample == 8 ? 0x80 : 0x00;
}

}  // namespace

SdlAudioLibrary::SdlAudioLibrary() : linked_(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {}

SdlAudioLibrary::~SdlAudioLibrary() {
    // SDL counts initialisations of a subsystem, so only a successful one may be balanced by a
    // quit.
    if (linked_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

HRESULT DirectSoundCreate(SoundOutput output, std::unique_ptr<AudioDevice>& device) {
    // The constructor is private and open to this friend function, which std::make_unique could
    // not use. The device reaches the caller only once it is open; on failure `device` keeps what
    // it held.
    std::unique_ptr<AudioDevice> created(new AudioDevice(output));
    if (const HRESULT result = created->open(); result != DS_OK) {
        return result;
    }
    device = std::move(created);
    return DS_OK;
}

HRESULT AudioDevice::open() {
    if (output_ == SoundOutput::Offline) {
        // deviceId_ stays 0 here, so isRunning() answers false and the destructor has nothing to
        // close.
        format_ = OutputFormat{kPreferredRate, kPeriodFrames};
        return DS_OK;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        return DSERR_NODRIVER;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kPreferredRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kPeriodFrames;
    wanted.callback = &AudioDevice::audioCallback;
    // SDL keeps this raw address for the callback, so the object must not move while the device is
    // open. Handing over the unique_ptr moves only the pointer.
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The device's own rate is taken as it is, so sounds are resampled once, when loaded.
    deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (deviceId_ == 0) {
        return DSERR_NODRIVER;
    }
    format_ = OutputFormat{obtained.freq, obtained.samples};
    // SDL opens a device paused. The rate is set before the device is released below, so the first
    // callback already mixes at the obtained rate.
    mixer_.setSampleRate(obtained.freq);
    SDL_PauseAudioDevice(deviceId_, 0);
    return DS_OK;
}

AudioDevice::~AudioDevice() {
    // This body runs before the members are destroyed, so no callback can reach mixer_ after its
    // end.
    if (deviceId_ != 0) {
        SDL_CloseAudioDevice(deviceId_);  // returns after the last callback
    }
}

void AudioDevice::audioCallback(void* device, std::uint8_t* stream, int bytes) {
    auto* self = static_cast<AudioDevice*>(device);
    // SDL gives the length in bytes and the mixer takes samples: 512 stereo frames are 2048 bytes,
    // hence 1024 samples.
    self->mixer_.render({reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2});
}

bool AudioDevice::isRunning() const {
    return deviceId_ != 0 && SDL_GetAudioDeviceStatus(deviceId_) == SDL_AUDIO_PLAYING;
}

void AudioDevice::renderOffline(std::span<std::int16_t> stereo) {
    // With a real device the call does nothing and leaves the mix to the callback.
    if (output_ == SoundOutput::Offline) {
        mixer_.render(stereo);
    }
}

HRESULT AudioDevice::setCooperativeLevel(std::uint32_t level) {
    // The level is only checked for its range; it is not stored and does not alter the output.
    return level >= DSSCL_NORMAL && level <= DSSCL_WRITEPRIMARY ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT AudioDevice::createSoundBuffer(const DSBUFFERDESC* description,
                                       std::unique_ptr<AudioBuffer>& buffer) {
    if (description == nullptr ||
        (description->dwSize != DSBUFFERDESC1_SIZE && description->dwSize != DSBUFFERDESC_SIZE)) {
        return DSERR_INVALIDPARAM;
    }
    if ((description->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0) {
        // A primary buffer stands for the output itself, so the caller may give it neither a size
        // nor a format.
        if (description->dwBufferBytes != 0 || description->lpwfxFormat != nullptr) {
            return DSERR_INVALIDPARAM;
        }
        // Two channels of 16 bits make 4 bytes a frame, so 44100 Hz gives 176400 bytes a second.
        const WAVEFORMATEX outputFormat{WAVE_FORMAT_PCM,
                                        2,
                                        static_cast<std::uint32_t>(format_.sampleRate),
                                        static_cast<std::uint32_t>(format_.sampleRate) * 4,
                                        4,
                                        16,
                                        0};
        // The primary buffer gets no bytes and no voice; voice_ stays null for its whole life.
        buffer.reset(new AudioBuffer(*this, description->dwFlags, outputFormat,
                                     std::make_shared<std::vector<std::uint8_t>>()));
        return DS_OK;
    }
    if (description->lpwfxFormat == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    const WAVEFORMATEX& format = *description->lpwfxFormat;
    if (!isPlayableFormat(format)) {
        return DSERR_BADFORMAT;
    }
    if (description->dwBufferBytes < DSBSIZE_MIN || description->dwBufferBytes > DSBSIZE_MAX) {
        return DSERR_INVALIDPARAM;
    }
    try {
        // Filled with silence, to match the silent samples that the voice starts with until the
        // first unlock.
        auto bytes =
            std::make_shared<std::vector<std::uint8_t>>(description->dwBufferBytes, silenceByte(format));
        std::unique_ptr<AudioBuffer> created(
            new AudioBuffer(*this, description->dwFlags, format, std::move(bytes)));
        // For example, 44100 bytes of 16-bit mono at 22050 Hz are 22050 source frames, which are
        // then counted at the output rate. The voice needs two samples for each output frame.
        const std::uint64_t frames = toOutputFrame(description->dwBufferBytes / format.nBlockAlign,
                                                   format.nSamplesPerSec, format_.sampleRate);
        created->voice_ = mixer_.addVoice(std::make_shared<const std::vector<std::int16_t>>(frames * 2, 0));
        // Assigned last, so that running out of memory on the way leaves the caller's `buffer` as
        // it was.
        buffer = std::move(created);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
}

HRESULT AudioDevice::duplicateSoundBuffer(const AudioBuffer& source, std::unique_ptr<AudioBuffer>& buffer) {
    // A primary source has no voice to copy from, and the voice of another device's buffer belongs
    // to another mixer.
    if (source.isPrimary() || &source.device_ != this) {
        return DSERR_INVALIDCALL;
    }
    std::unique_ptr<AudioBuffer> created(
        new AudioBuffer(*this, source.flags_, source.format_, source.bytes_));
    // The new voice starts with the converted samples the source has now, so nothing is resampled
    // again.
    created->voice_ = mixer_.addVoice(mixer_.samples(*source.voice_));
    buffer = std::move(created);
    return DS_OK;
}

AudioBuffer::AudioBuffer(AudioDevice& device, std::uint32_t flags, const WAVEFORMATEX& format,
                         std::shared_ptr<std::vector<std::uint8_t>> bytes)
    : device_(device), flags_(flags), format_(format), bytes_(std::move(bytes)) {}

AudioBuffer::~AudioBuffer() {
    // Null for a primary buffer, and for one whose creation failed before it got its voice.
    if (voice_) {
        device_.mixer().removeVoice(voice_);
    }
}

std::uint64_t AudioBuffer::outputFrameOf(std::uint32_t byteOffset) const {
    // The division drops a partial frame: with 4 bytes a frame, offset 7 lies in frame 1.
    return toOutputFrame(byteOffset / format_.nBlockAlign, format_.nSamplesPerSec,
                         device_.format().sampleRate);
}

HRESULT AudioBuffer::lock(std::uint32_t offset, std::uint32_t bytes, std::span<std::uint8_t>& region1,
                          std::span<std::uint8_t>& region2, std::uint32_t flags) {
    // Cleared first, so a failed call leaves no stale region behind.
    region1 = {};
    region2 = {};
    if (isPrimary()) {
        return DSERR_INVALIDCALL;
    }
    std::vector<std::uint8_t>& data = *bytes_;
    const auto size = static_cast<std::uint32_t>(data.size());
    if ((flags & DSBLOCK_ENTIREBUFFER) != 0) {
        offset = 0;
        bytes = size;
    } else if ((flags & DSBLOCK_FROMWRITECURSOR) != 0) {
        getCurrentPosition(nullptr, &offset);
    }
    if (bytes == 0 || bytes > size || offset >= size) {
        return DSERR_INVALIDPARAM;
    }
    // The buffer is treated as a ring. With a size of 1000, locking 300 bytes at 900 gives 100
    // bytes at 900 and then 200 at the start.
    const std::uint32_t first = std::min(bytes, size - offset);
    // The regions point straight into bytes_, so writes change the source bytes at once but are
    // heard only after unlock has converted them.
    region1 = {data.data() + offset, first};
    if (bytes > first) {
        region2 = {data.data(), bytes - first};
    }
    return DS_OK;
}

HRESULT AudioBuffer::unlock(std::span<std::uint8_t> region1, std::span<std::uint8_t> region2) {
    if (isPrimary()) {
        return DSERR_INVALIDCALL;
    }
    if (!liesWithin(region1, *bytes_) || !liesWithin(region2, *bytes_)) {
        return DSERR_INVALIDPARAM;
    }
    try {
        // The whole buffer is converted, not just the regions, which serve only as a check. The
        // result goes into a new vector, so a failed conversion leaves the voice with its former
        // samples.
        auto converted = std::make_shared<std::vector<std::int16_t>>();
        if (const HRESULT result = convertToOutput(format_, *bytes_, device_.format().sampleRate, *converted);
            result != DS_OK) {
            return result;
        }
        device_.mixer().setSamples(*voice_, std::move(converted));
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
}

HRESULT AudioBuffer::play(std::uint32_t reserved, std::uint32_t /*priority*/, std::uint32_t flags) {
    if (reserved != 0) {
        return DSERR_INVALIDPARAM;
    }
    // Playing the primary buffer succeeds without effect, since the output does not depend on it.
    if (!isPrimary()) {
        device_.mixer().play(*voice_, (flags & DSBPLAY_LOOPING) != 0);
    }
    return DS_OK;
}

HRESULT AudioBuffer::stop() {
    if (!isPrimary()) {
        device_.mixer().stop(*voice_);
    }
    return DS_OK;
}

HRESULT AudioBuffer::setVolume(std::int32_t volume) {
    if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) {
        return DSERR_CONTROLUNAVAIL;
    }
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) {
        return DSERR_INVALIDPARAM;
    }
    // Kept because applyGains needs volume and pan together whenever either one changes.
    volume_ = volume;
    applyGains();
    return DS_OK;
}

HRESULT AudioBuffer::setPan(std::int32_t pan) {
    if ((flags_ & DSBCAPS_CTRLPAN) == 0) {
        return DSERR_CONTROLUNAVAIL;
    }
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) {
        return DSERR_INVALIDPARAM;
    }
    pan_ = pan;
    applyGains();
    return DS_OK;
}

void AudioBuffer::applyGains() {
    if (isPrimary()) {
        return;
    }
    // Panning attenuates the other side; the near side keeps the full volume.
    const float volume = attenuationGain(volume_);
    // A pan of 600 gives the left side attenuationGain(-600), about 0.5, and leaves the right at
    // 1.
    const float left = pan_ > 0 ? attenuationGain(-pan_) : 1.0f;
    const float right = pan_ < 0 ? attenuationGain(pan_) : 1.0f;
    // Multiplying gains adds their attenuations: a volume of -600 with a pan of 600 puts the left
    // side at -1200, about 0.25.
    device_.mixer().setGains(*voice_, volume * left, volume * right);
}

HRESULT AudioBuffer::setCurrentPosition(std::uint32_t offset) {
    if (isPrimary()) {
        return DSERR_INVALIDCALL;
    }
    if (offset >= bytes_->size()) {
        return DSERR_INVALIDPARAM;
    }
    device_.mixer().setCursor(*voice_, outputFrameOf(offset));
    return DS_OK;
}

HRESULT AudioBuffer::getCurrentPosition(std::uint32_t* playCursor, std::uint32_t* writeCursor) const {
    std::uint32_t position = 0;
    if (!isPrimary()) {
        // The mixer counts frames at the output rate, so the cursor is converted back to the
        // sound's own rate before it becomes a byte offset.
        const std::uint64_t frame = toSourceFrame(device_.mixer().cursor(*voice_), format_.nSamplesPerSec,
                                                  device_.format().sampleRate);
        // Limited to the buffer size, and computed in 64 bits so that the product cannot overflow
        // before the limit applies.
        position =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(frame * format_.nBlockAlign, bytes_->size()));
    }
    if (playCursor != nullptr) {
        *playCursor = position;
    }
    // Both cursors get the same position; either pointer may be null.
    if (writeCursor != nullptr) {
        *writeCursor = position;
    }
    return DS_OK;
}

HRESULT AudioBuffer::getStatus(std::uint32_t* status) const {
    if (status == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    // A primary buffer has no voice to ask and reports a loop that is always playing.
    if (isPrimary()) {
        *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
    } else {
        const Mixer& mixer = device_.mixer();
        *status = (mixer.isPlaying(*voice_) ? DSBSTATUS_PLAYING : 0) |
                  (mixer.isLooping(*voice_) ? DSBSTATUS_LOOPING : 0);
    }
    return DS_OK;
}

bool AudioBuffer::canNotify() const {
    return !isPrimary() && (flags_ & DSBCAPS_CTRLPOSITIONNOTIFY) != 0;
}

HRESULT AudioBuffer::setNotificationPositions(std::span<const DSBPOSITIONNOTIFY> positions) {
    if (!canNotify()) {
        return DSERR_CONTROLUNAVAIL;
    }
    Mixer& mixer = device_.mixer();
    if (mixer.isPlaying(*voice_)) {
        return DSERR_INVALIDCALL;
    }
    // The inner maximum keeps an empty voice from wrapping below zero: 0 frames give 0, and 500
    // give 499.
    const std::uint64_t lastFrame = std::max<std::uint64_t>(mixer.frameCount(*voice_), 1) - 1;
    // Collected apart, so one invalid entry rejects the call and leaves the registered positions
    // unchanged.
    std::vector<Mixer::Notification> notifications;
    for (const DSBPOSITIONNOTIFY& position : positions) {
        if (position.hEventNotify == nullptr ||
            (position.dwOffset != DSBPN_OFFSETSTOP && position.dwOffset >= bytes_->size())) {
            return DSERR_INVALIDPARAM;
        }
        Mixer::Notification notification;
        notification.event = position.hEventNotify;
        notification.atStop = position.dwOffset == DSBPN_OFFSETSTOP;
        if (!notification.atStop) {
            // Rate conversion may place an offset near the end past the last output frame; the
            // limit keeps it on a frame the voice has.
            notification.frame = std::min(outputFrameOf(position.dwOffset), lastFrame);
        }
        notifications.push_back(notification);
    }
    mixer.setNotifications(*voice_, std::move(notifications));
    return DS_OK;
}

void AudioBuffer::clearNotifications() {
    if (voice_) {
        device_.mixer().setNotifications(*voice_, {});
    }
}

}  // namespace nirq
