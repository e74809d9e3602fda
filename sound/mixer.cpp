/*
 * Adds the playing voices into a float buffer and limits the sum to 16-bit output. The public
 * methods change or read a voice under the mutex, and render() holds the same mutex for a whole
 * block, so a change takes effect between blocks. Notification events are set while that lock is
 * held.
 */
#include "mixer.h"

#include <algorithm>
#include <cmath>

#include "sound/soundevent.h"

namespace nirq {

// The definition is visible here alone, so other code reaches a voice through Mixer's locking
// methods. The voice's own methods take no lock and expect the caller to hold it.
struct Mixer::Voice {
    Samples samples;
    std::uint64_t cursor = 0;  // next frame to mix
    bool playing = false;
    bool looping = false;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    std::vector<Notification> notifications;

    // Two samples make a frame, so an odd last sample is ignored: 7 samples count as 3 frames.
    std::uint64_t frames() const { return samples ? samples->size() / 2 : 0; }

    // Sets the events of the positions in [from, to).
    void notifyPassed(std::uint64_t from, std::uint64_t to) const {
        for (const Notification& n : notifications) {
            if (!n.atStop && n.frame >= from && n.frame < to) {
                n.event->Set();
            }
        }
    }

    // A voice played once stops at its end and rewinds, ready to be played again.
    void stopAtEnd() {
        cursor = 0;
        playing = false;
        notifyStopped();
    }

    void notifyStopped() const {
        for (const Notification& n : notifications) {
            if (n.atStop) {
                n.event->Set();
            }
        }
    }
};

Mixer::Mixer() {
    // Without a first rate releaseStep_ would stay 0 and a lowered gain would not recover.
    setSampleRate(44100);
}
Mixer::~Mixer() = default;

std::shared_ptr<Mixer::Voice> Mixer::addVoice(Samples samples) {
    auto voice = std::make_shared<Voice>();
    voice->samples = std::move(samples);
    std::lock_guard lock(mutex_);
    voices_.push_back(voice);
    return voice;
}

// This drops the mixer's reference and sets no stop events; the caller's pointer keeps the voice
// alive.
void Mixer::removeVoice(const std::shared_ptr<Voice>& voice) {
    std::lock_guard lock(mutex_);
    std::erase(voices_, voice);
}

void Mixer::setSamples(Voice& voice, Samples samples) {
    std::lock_guard lock(mutex_);
    voice.samples = std::move(samples);
    // A shorter sound must not leave the cursor beyond its end: cursor 5000 with 3000 new frames
    // becomes 3000.
    voice.cursor = std::min(voice.cursor, voice.frames());
}

// The cursor is left alone, so a stopped voice resumes where it was.
void Mixer::play(Voice& voice, bool looping) {
    std::lock_guard lock(mutex_);
    voice.playing = true;
    voice.looping = looping;
}

void Mixer::stop(Voice& voice) {
    std::lock_guard lock(mutex_);
    // Stopping a voice that is already silent must not set its stop events again.
    if (voice.playing) {
        voice.playing = false;
        voice.notifyStopped();
    }
}

void Mixer::setGains(Voice& voice, float left, float right) {
    std::lock_guard lock(mutex_);
    voice.gainLeft = left;
    voice.gainRight = right;
}

void Mixer::setCursor(Voice& voice, std::uint64_t frame) {
    std::lock_guard lock(mutex_);
    voice.cursor = std::min(frame, voice.frames());
}

void Mixer::setNotifications(Voice& voice, std::vector<Notification> notifications) {
    std::lock_guard lock(mutex_);
    voice.notifications = std::move(notifications);
}

Mixer::Samples Mixer::samples(const Voice& voice) const {
    std::lock_guard lock(mutex_);
    return voice.samples;
}

std::uint64_t Mixer::cursor(const Voice& voice) const {
    std::lock_guard lock(mutex_);
    return voice.cursor;
}

std::uint64_t Mixer::frameCount(const Voice& voice) const {
    std::lock_guard lock(mutex_);
    return voice.frames();
}

bool Mixer::isPlaying(const Voice& voice) const {
    std::lock_guard lock(mutex_);
    return voice.playing;
}

bool Mixer::isLooping(const Voice& voice) const {
    std::lock_guard lock(mutex_);
    return voice.playing && voice.looping;
}

// Fills the block in runs that end at the end of the sound or of the block. A looping voice of 300
// frames at cursor 200 fills 512 frames as 100, 300 and 112, and ends at cursor 112.
void Mixer::mixVoice(Voice& voice, std::span<float> mix) {
    const std::uint64_t total = voice.frames();
    const std::size_t wanted = mix.size() / 2;
    std::size_t done = 0;
    while (voice.playing && done < wanted) {
        if (voice.cursor >= total) {
            // Only a looping voice, or one without samples, gets here at its end.
            if (!voice.looping || total == 0) {
                voice.stopAtEnd();
                break;
            }
            voice.cursor = 0;
        }
        const std::size_t count = std::min<std::uint64_t>(wanted - done, total - voice.cursor);
        const std::int16_t* source = voice.samples->data() + voice.cursor * 2;
        float* target = mix.data() + done * 2;
        for (std::size_t i = 0; i < count; ++i) {
            target[2 * i] += source[2 * i] * voice.gainLeft;
            target[2 * i + 1] += source[2 * i + 1] * voice.gainRight;
        }
        // The range excludes its end, so a position on the border of two runs is set once, by the
        // later run.
        voice.notifyPassed(voice.cursor, voice.cursor + count);
        voice.cursor += count;
        done += count;
        // Stopping here sets the stop events in the same block as the last frame, not one block
        // later.
        if (voice.cursor >= total && !voice.looping) {
            voice.stopAtEnd();
        }
    }
}

void Mixer::setSampleRate(int framesPerSecond) {
    std::lock_guard lock(mutex_);
    // At 44100 frames the step is about 0.000283, which closes some 63% of the gap to gain 1 in
    // 0.08 seconds. The max() avoids a division by zero.
    releaseStep_ =
        static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * std::max(framesPerSecond, 1))));
}

void Mixer::render(std::span<std::int16_t> out) {
    std::lock_guard lock(mutex_);
    mix_.assign(out.size(), 0.0f);
    for (const auto& voice : voices_) {
        if (voice->playing) {
            mixVoice(*voice, mix_);
        }
    }
    // The limiter runs even when no voice plays: it writes the silence to `out` and lets the gain
    // recover.
    limit(out);
}

void Mixer::limit(std::span<std::int16_t> out) {
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
        // Both channels share one gain, taken from the louder, so the stereo balance is kept.
        const float peak = std::max(std::abs(mix_[i]), std::abs(mix_[i + 1]));
        limiterGain_ += (1.0f - limiterGain_) * releaseStep_;
        // The check must follow the release step, or the raised gain could exceed the limit. With
        // gain 1 a peak of 58000 sets the gain to 0.5 and comes out as 29000.
        if (peak * limiterGain_ > kLimit) {
            limiterGain_ = kLimit / peak;
        }
        out[i] = static_cast<std::int16_t>(std::lrint(mix_[i] * limiterGain_));
        out[i + 1] = static_cast<std::int16_t>(std::lrint(mix_[i + 1] * limiterGain_));
    }
    // An odd last sample belongs to no whole frame, so the loop above skips it; it is still
    // written here.
    if (out.size() % 2 != 0) {
        out.back() =
            static_cast<std::int16_t>(std::lrint(std::clamp(mix_.back() * limiterGain_, -kLimit, kLimit)));
    }
}

}  // namespace nirq
