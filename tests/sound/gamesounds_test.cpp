// The game's sounds as the build generated them into bin/sounds: short, clean at both ends, and
// shaped like what they stand for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sound/nqdirectsound.h"
#include "sound/wave.h"
#include "soundmeasure.h"
#include "support/boxrecorder.h"
#include "wavesignal.h"

namespace nirq {
namespace {

using soundgen::Signal;

// Reads one generated sound from the build's sound folder. The format checks don't end the test,
// so a file in another format is still converted and measured after the mismatch is reported.
Signal load(const char* name) {
    const WaveData wave = LoadWaveFile(std::filesystem::path(NIRQ_SOUND_DIR) / name);
    EXPECT_EQ(wave.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(wave.format.wBitsPerSample, 16);
    return soundgen::signalOf(wave);
}

double seconds(const Signal& signal) {
    return static_cast<double>(signal.size()) / soundgen::kSampleRate;
}

// Largest absolute sample in the half-open range from `from` to `to`. `to` is cut to the signal's
// length, and a range that starts at or beyond the end gives 0.
float loudestIn(const Signal& signal, std::size_t from, std::size_t to) {
    float loudest = 0.0f;
    for (std::size_t i = from; i < std::min(to, signal.size()); ++i) {
        loudest = std::max(loudest, std::abs(signal[i]));
    }
    return loudest;
}

// How often the loudness (10 ms frames) rises above half its maximum: the syllables of a laugh.
int bursts(const Signal& signal) {
    const auto levels = soundgen::loudness(signal, 0.01);
    // Needs at least one frame: the maximum of an empty list must not be dereferenced, and front()
    // below has the same need.
    const double half = *std::max_element(levels.begin(), levels.end()) / 2;
    int count = 0;
    for (std::size_t i = 1; i < levels.size(); ++i) {
        // Only the step from below half to half or above counts, so a long loud stretch is one
        // burst. Levels 0.1, 0.6, 0.8, 0.3, 0.7 have their half at 0.4 and give two bursts, at 0.6
        // and at 0.7.
        count += levels[i - 1] < half && levels[i] >= half ? 1 : 0;
    }
    // A sound that is loud from its first frame has no rise the loop could see, so that burst is
    // added here.
    return count + (levels.front() >= half ? 1 : 0);
}

TEST(GameSounds, AreShortAndStartAndEndInSilence) {
    constexpr std::size_t oneMillisecond = soundgen::kSampleRate / 1000;
    for (const char* name : {"big_explosion.wav", "hihatcl.wav", "kasseklingelt.wav", "stein.wav",
                             "nextlevel.wav", "ende.wav", "lachen.wav", "highscore.wav"}) {
        SCOPED_TRACE(name);
        const Signal signal = load(name);
        EXPECT_GT(seconds(signal), 0.05);
        EXPECT_LT(seconds(signal), 2.0);
        const float peak = loudestIn(signal, 0, signal.size());
        EXPECT_GT(peak, 0.2f);
        EXPECT_LT(peak, 0.95f) << "room left for mixing";
        // Knocks and strikes rise within a millisecond, but from silence, not in one step.
        EXPECT_LT(loudestIn(signal, 0, oneMillisecond / 10), 0.05f) << "no click at the start";
        EXPECT_LT(loudestIn(signal, signal.size() - oneMillisecond, signal.size()), 0.01f)
            << "no click at the end";
    }
}

TEST(GameSounds, SoundLikeWhatTheyStandFor) {
    const Signal explosion = load("big_explosion.wav");
    EXPECT_GT(soundgen::bandEnergyShare(explosion, 0, 300), 0.6) << "deep";
    // The two bands overlap between 200 and 300 Hz, so energy there counts towards both shares.
    EXPECT_GT(soundgen::bandEnergyShare(explosion, 200, 22050), 0.3) << "a laptop's speakers play it too";

    const Signal hiHat = load("hihatcl.wav");
    EXPECT_GT(soundgen::bandEnergyShare(hiHat, 5000, 22050), 0.6) << "bright";
    EXPECT_LT(seconds(hiHat), 0.2) << "closed";

    const Signal register_ = load("kasseklingelt.wav");
    // The window leaves out the beginning of the sound, so the strike itself can't decide the
    // result.
    EXPECT_GT(soundgen::strongestFrequency(register_, 0.3, 0.8), 1000) << "a bell rings on";

    const Signal knock = load("stein.wav");
    EXPECT_LT(seconds(knock), 0.3);
    EXPECT_GT(soundgen::bandEnergyShare(knock, 100, 1500), 0.7);

    const Signal jingle = load("nextlevel.wav");
    // Only an early and a late window are compared, so the notes may change as long as the
    // direction stays.
    EXPECT_LT(soundgen::strongestFrequency(jingle, 0.0, 0.09),
              soundgen::strongestFrequency(jingle, 0.35, 0.6))
        << "rising";

    const Signal phrase = load("ende.wav");
    EXPECT_GT(soundgen::strongestFrequency(phrase, 0.0, 0.25),
              soundgen::strongestFrequency(phrase, 1.3, 1.55))
        << "falling";

    // Each syllable must fall below half the loudest frame before the next one, or the two count
    // as one burst.
    EXPECT_GE(bursts(load("lachen.wav")), 4) << "ha-ha-ha-ha";

    const Signal fanfare = load("highscore.wav");
    EXPECT_GT(seconds(fanfare), 1.2);
    EXPECT_LT(soundgen::strongestFrequency(fanfare, 0.0, 0.1),
              soundgen::strongestFrequency(fanfare, 0.45, 0.7));
}

TEST(GameSounds, AreAboutEquallyLoudWhileTheySound) {
    // Start values at the far ends: a level between -100 and 0 dB replaces both on the first pass.
    double quietest = 0.0, loudest = -100.0;
    for (const char* name : {"big_explosion.wav", "hihatcl.wav", "kasseklingelt.wav", "stein.wav",
                             "nextlevel.wav", "ende.wav", "lachen.wav", "highscore.wav"}) {
        const double level = soundgen::audibleLevelDb(load(name));
        std::printf("%-18s %6.1f dB\n", name, level);
        quietest = std::min(quietest, level);
        loudest = std::max(loudest, level);
    }
    // Limits the spread between the sounds, not their level: all of them may become louder or
    // quieter together.
    EXPECT_LE(loudest - quietest, 3.0);
}

// Ten missed clicks within a second: ten laughs on top of each other. Their plain sum goes far
// beyond full scale; the mixer's limiter keeps the mix below it.
TEST(GameSounds, ManyAtOnceAreLimitedNotClipped) {
    const std::filesystem::path laugh = std::filesystem::path(NIRQ_SOUND_DIR) / "lachen.wav";
    const Signal single = load("lachen.wav");
    constexpr int count = 10;
    constexpr std::size_t apart = soundgen::kSampleRate / count;
    // The last laugh begins at 9 * apart and ends at 9 * apart + single.size(), so the buffer with
    // 10 * apart of extra room holds every sample.
    Signal sum(single.size() + count * apart, 0.0f);
    for (int k = 0; k < count; ++k) {
        for (std::size_t i = 0; i < single.size(); ++i) {
            sum[k * apart + i] += single[i];
        }
    }
    const float plainPeak = loudestIn(sum, 0, sum.size());

    testing::SilentMessages messages;
    TNQDirectSound player(messages);
    player.InitSound(nullptr, SoundOutput::Offline);
    std::vector<std::int16_t> mix;
    // Left and right samples alternate, so one block holds `apart` frames, the distance between
    // two laughs.
    std::vector<std::int16_t> block(2 * apart);
    // Ten blocks start a laugh each and twelve more let the sound die away. The last laugh is
    // requested before block 9 and so has 13 blocks to play in.
    for (int k = 0; k < count + 12; ++k) {
        if (k < count) {
            // Requested before block k is rendered, which matches the offset k * apart in the
            // plain sum.
            player.PlayWave(laugh);
        }
        player.Device()->Device().renderOffline(block);
        mix.insert(mix.end(), block.begin(), block.end());
    }
    int atFullScale = 0;
    int mixedPeak = 0;
    for (const std::int16_t sample : mix) {
        // Both ends of the 16-bit range count, as a clipped negative peak would sit at -32768.
        atFullScale += sample >= 32767 || sample <= -32768 ? 1 : 0;
        // Widened to int, in which the magnitude of -32768 can be held as 32768.
        mixedPeak = std::max(mixedPeak, std::abs(int{sample}));
    }
    std::printf("ten laughs: plain sum peaks at %.1f dBFS, the mix at %.1f dBFS\n",
                20 * std::log10(plainPeak), 20 * std::log10(mixedPeak / 32768.0));
    EXPECT_GT(plainPeak, 1.0f) << "without a limiter this would clip";
    EXPECT_EQ(atFullScale, 0);
    // 29000 lies about 1.1 dB below full scale and 20000 about 4.3 dB below. The lower bound keeps
    // a limiter from passing by simply turning everything down.
    EXPECT_LE(mixedPeak, 29000);
    EXPECT_GT(mixedPeak, 20000) << "and it is still loud";
}

}  // namespace
}  // namespace nirq
