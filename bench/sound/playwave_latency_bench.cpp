// How long after PlayWave do a sound's first samples reach the device buffer? Measured against
// the device period (the time the output takes for one buffer of the mix), measured in the same
// run from the play cursor of a looping sound. A ratio of at most 1 means a sound starts with
// the next buffer the device asks for.
//
// Runs on the SDL driver in SDL_AUDIODRIVER; without one, on SDL's dummy driver, which takes
// the mix at the pace of a real device.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "sound/nqdirectsound.h"
#include "tests/support/boxrecorder.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kRequests = 200;

void nap() {
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

// The average time between two advances of a looping buffer's play cursor.
double measuredPeriod(nirq::TDirectSound& device) {
    const nirq::WAVEFORMATEX format{nirq::WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    nirq::DSBUFFERDESC description;
    description.dwSize = nirq::DSBUFFERDESC1_SIZE;
    description.dwFlags = nirq::DSBCAPS_CTRLVOLUME;
    description.dwBufferBytes = 44100 * 4;
    description.lpwfxFormat = &format;
    nirq::TDirectSoundBuffer loop(device, description);
    loop.SetVolume(nirq::DSBVOLUME_MIN);
    loop.Play(0, 0, nirq::DSBPLAY_LOOPING);
    std::vector<Clock::time_point> advances;
    std::uint32_t last = loop.GetCurrentPosition();
    const auto end = Clock::now() + std::chrono::milliseconds(600);
    while (Clock::now() < end) {
        const std::uint32_t now = loop.GetCurrentPosition();
        if (now != last) {
            advances.push_back(Clock::now());
            last = now;
        }
        nap();
    }
    loop.Stop();
    if (advances.size() < 2) {
        return 0.0;
    }
    return Milliseconds(advances.back() - advances.front()).count() /
           static_cast<double>(advances.size() - 1);
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    nirq::testing::BoxRecorder messages;
    nirq::TNQDirectSound player(messages);
    player.InitSound(nullptr);
    const nirq::OutputFormat format = player.Device()->Device().format();
    const double nominalPeriod = 1000.0 * format.periodFrames / format.sampleRate;
    const double period = measuredPeriod(*player.Device());
    if (period <= 0.0) {
        std::fprintf(stderr, "the device does not take the mix\n");
        return 1;
    }

    const std::filesystem::path sound = std::filesystem::path(NIRQ_SOUND_DIR) / "hihatcl.wav";
    std::mt19937 random(7);
    std::uniform_real_distribution<double> phase(0.0, period);
    std::vector<double> latencies;
    std::vector<double> callTimes;  // PlayWave itself: loading, converting, starting
    for (int i = 0; i < kRequests; ++i) {
        // Requests come at any moment of the device's cycle.
        std::this_thread::sleep_for(Milliseconds(phase(random)));
        const auto requested = Clock::now();
        player.PlayWave(sound);
        callTimes.push_back(Milliseconds(Clock::now() - requested).count());
        if (!messages.boxes.empty()) {  // the sound did not start: there is no latency to measure
            std::fprintf(stderr, "message: %s\n", messages.boxes.front().text.c_str());
            return 1;
        }
        nirq::TDirectSoundBuffer& buffer = *player.SlotBuffer(player.CurrentSlot());
        while (buffer.GetCurrentPosition() == 0 && buffer.GetStatus() != 0) {
            nap();
        }
        latencies.push_back(Milliseconds(Clock::now() - requested).count());
        // End the sound and let the player see it, so that the next request finds a slot.
        const int slot = player.CurrentSlot();
        buffer.Stop();
        while (!player.SlotFinished(slot)) {
            player.ServeNotifications();
            nap();
        }
    }

    const double mean = std::accumulate(latencies.begin(), latencies.end(), 0.0) / latencies.size();
    std::printf("device: %d Hz, %d frames per period (%.2f ms nominal, %.2f ms measured)\n",
                format.sampleRate, format.periodFrames, nominalPeriod, period);
    std::printf("PlayWave to first samples in the device buffer, %d requests of %s:\n", kRequests,
                sound.filename().c_str());
    std::printf("  mean %.2f ms = %.2f periods\n", mean, mean / period);
    std::printf("  p50  %.2f ms = %.2f periods\n", percentile(latencies, 0.5),
                percentile(latencies, 0.5) / period);
    std::printf("  p95  %.2f ms = %.2f periods\n", percentile(latencies, 0.95),
                percentile(latencies, 0.95) / period);
    std::printf("  max  %.2f ms = %.2f periods\n", percentile(latencies, 1.0),
                percentile(latencies, 1.0) / period);
    std::printf("  of which PlayWave itself (load, convert, start): p50 %.2f ms, p95 %.2f ms\n",
                percentile(callTimes, 0.5), percentile(callTimes, 0.95));
    return 0;
}
