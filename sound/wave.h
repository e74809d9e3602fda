#pragma once
// Reads one sound in the RIFF WAVE format, from a file or from memory, and hands back its format
// record and its sample bytes. Every failure raises std::runtime_error with a fixed English
// message ("Not a wave file!", "Couldn't find 'fmt' chunk!", ...); the loader never returns
// bytes that the source does not hold.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "sound/waveformat.h"

namespace nirq {

struct WaveData {
    WAVEFORMATEX format;
    std::vector<std::uint8_t> data;  // the contents of the "data" chunk

    std::uint32_t DataSize() const { return static_cast<std::uint32_t>(data.size()); }
};

// Where the samples lie: the size of the "data" chunk and the offset of its first byte.
struct WaveLocation {
    std::uint32_t dataSize = 0;
    std::uint64_t dataOffset = 0;
};

// Loads a WAVE file. A file that cannot be opened fails with "Cannot open file ...".
WaveData LoadWaveFile(const std::filesystem::path& fileName);

// Loads a WAVE sound held in memory (the bytes stay the caller's).
WaveData LoadWaveStream(std::span<const std::uint8_t> stream);

// Walk the header and fill `format`; the samples are not read.
WaveLocation OpenWaveReaderFile(std::ifstream& file, WAVEFORMATEX& format);
WaveLocation OpenWaveReaderMemory(std::span<const std::uint8_t> memory, WAVEFORMATEX& format);

}  // namespace nirq
