/*
 * Turns raw sample bytes into floats from -1 to just below 1, one for each complete frame.
 */
#pragma once
// A loaded WAVE sound (8 or 16-bit PCM) as a mono signal, channels averaged.

#include <cstdint>

#include "sound/wave.h"
#include "synth.h"

namespace nirq::soundgen {

inline Signal signalOf(const WaveData& wave) {
    Signal signal;
    // A channel count of 0 is read as mono; otherwise a frame would have no bytes and the loop no
    // end.
    const int channels = wave.format.nChannels > 0 ? wave.format.nChannels : 1;
    const bool eightBit = wave.format.wBitsPerSample == 8;
    const std::size_t sampleBytes = eightBit ? 1 : 2;
    const std::size_t frameBytes = sampleBytes * channels;
    for (std::size_t at = 0; at + frameBytes <= wave.data.size(); at += frameBytes) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) {
            const std::uint8_t* sample = wave.data.data() + at + c * sampleBytes;
            // 8-bit samples are unsigned around 128, so 0 gives -1; 16-bit ones are signed, low
            // byte first.
            sum += eightBit ? (sample[0] - 128) / 128.0f
                            : static_cast<std::int16_t>(sample[0] | sample[1] << 8) / 32768.0f;
        }
        signal.push_back(sum / channels);
    }
    return signal;
}

}  // namespace nirq::soundgen
