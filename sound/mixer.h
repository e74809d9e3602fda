#pragma once
// Mixes the playing voices into one interleaved stereo 16-bit stream: each voice's samples are
// scaled by its left and right gain and summed. A limiter keeps the sum of many loud voices
// below full scale: a frame that would go above the limit lowers the gain at once, just enough,
// and the gain comes back smoothly once the sum is quiet again. Sums below the limit pass
// unchanged, so the mix never clips. While mixing, a voice's notification
// events are set as its play cursor passes their positions, and its stop events when it stops.
// All voice state is guarded by one mutex, shared by the audio thread and the main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace nirq {

class SoundEvent;

class Mixer {
public:
    // Interleaved stereo frames in the output format; shared by voices that play the same sound.
    using Samples = std::shared_ptr<const std::vector<std::int16_t>>;

    struct Notification {
        std::uint64_t frame = 0;  // set when the cursor passes this frame ...
        bool atStop = false;      // ... or, instead, when the voice stops
        SoundEvent* event = nullptr;
    };

    struct Voice;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    std::shared_ptr<Voice> addVoice(Samples samples);
    void removeVoice(const std::shared_ptr<Voice>& voice);

    void setSamples(Voice& voice, Samples samples);
    void play(Voice& voice, bool looping);
    // Stops a playing voice (its cursor stays) and sets its stop events.
    void stop(Voice& voice);
    void setGains(Voice& voice, float left, float right);
    void setCursor(Voice& voice, std::uint64_t frame);
    void setNotifications(Voice& voice, std::vector<Notification> notifications);

    Samples samples(const Voice& voice) const;
    std::uint64_t cursor(const Voice& voice) const;
    std::uint64_t frameCount(const Voice& voice) const;
    bool isPlaying(const Voice& voice) const;
    bool isLooping(const Voice& voice) const;

    // The limit of the mix (about -1 dB of full scale) and how fast the gain comes back.
    static constexpr float kLimit = 29000.0f;
    static constexpr double kReleaseSeconds = 0.08;

    // The output's frame rate, for the limiter's release; 44100 at first.
    void setSampleRate(int framesPerSecond);

    // Fills `out` (interleaved stereo) with the next frames of the mix.
    void render(std::span<std::int16_t> out);

private:
    void mixVoice(Voice& voice, std::span<float> mix);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Voice>> voices_;
    void limit(std::span<std::int16_t> out);

    std::vector<float> mix_;  // reused between renders, so that the audio thread rarely allocates
    float limiterGain_ = 1.0f;
    float releaseStep_ = 0.0f;  // share of the way back to gain 1 per frame
};

}  // namespace nirq
