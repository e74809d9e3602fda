#pragma once
// The format record of a PCM sound: the fields of the 18-byte little-endian record that a
// WAVE file's "fmt " chunk starts with (plus the extension length that follows it).

#include <cstdint>

namespace nirq {

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
    std::uint16_t wFormatTag = 0;
    std::uint16_t nChannels = 0;
    std::uint32_t nSamplesPerSec = 0;
    std::uint32_t nAvgBytesPerSec = 0;
    std::uint16_t nBlockAlign = 0;
    std::uint16_t wBitsPerSample = 0;
    std::uint16_t cbSize = 0;
};

}  // namespace nirq
