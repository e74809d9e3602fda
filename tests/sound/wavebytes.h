#pragma once
// Builds RIFF WAVE bytes chunk by chunk, so tests can put chunks in any order, lie about sizes
// and cut files short.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nirq::test {

using Bytes = std::vector<std::uint8_t>;

struct Chunk {
    std::string id;  // four characters
    Bytes body;
    std::optional<std::uint32_t> sizeField;  // the size written into the header, if not body.size()
};

// The 16 bytes of a format record (plus `extra` bytes behind them).
Chunk fmtChunk(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t tag = 1,
               const Bytes& extra = {});
Chunk dataChunk(const Bytes& samples);
Chunk listChunk(std::size_t bytes);

// "RIFF" <size> <form> followed by the chunks, each padded to an even length.
Bytes riffFile(const std::vector<Chunk>& chunks, const std::string& form = "WAVE",
               std::optional<std::uint32_t> riffSize = std::nullopt);

// A canonical 44-byte-header PCM sound.
Bytes pcmWave(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& samples);

// 16-bit little-endian samples.
Bytes samples16(const std::vector<std::int16_t>& values);

// `frames` 16-bit stereo frames of a constant left and right value.
Bytes constantStereo(std::size_t frames, std::int16_t left, std::int16_t right);

}  // namespace nirq::test
