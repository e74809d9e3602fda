/*
 * Puts together RIFF WAVE files in memory, valid or deliberately broken. The chunk builders fill
 * only id and body, and riffFile() adds the headers and padding. A size set by the caller replaces
 * the computed one without changing the bytes that follow, which is how a file comes to misstate
 * its lengths.
 */
#include "wavebytes.h"

namespace nirq::test {
namespace {

// Low byte first: 0x1234 becomes 34 12. Higher bits are dropped.
void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void putId(Bytes& out, const std::string& id) {
    out.insert(out.end(), id.begin(), id.end());
}

}  // namespace

Chunk fmtChunk(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t tag,
               const Bytes& extra) {
    Bytes body;
    // Bytes per frame: 2 channels of 16 bits give 4, and the byte rate below is the sample rate
    // times this.
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    put16(body, tag);
    put16(body, channels);
    put32(body, rate);
    put32(body, rate * blockAlign);
    put16(body, blockAlign);
    put16(body, bits);
    body.insert(body.end(), extra.begin(), extra.end());
    return Chunk{"fmt ", body, std::nullopt};
}

Chunk dataChunk(const Bytes& samples) {
    return Chunk{"data", samples, std::nullopt};
}

Chunk listChunk(std::size_t bytes) {
    Bytes body{'I', 'N', 'F', 'O'};
    // Fills up with 'x', so 7 gives "INFOxxx". Fewer than 4 cuts the list type itself short.
    body.resize(bytes, 'x');
    return Chunk{"LIST", body, std::nullopt};
}

Bytes riffFile(const std::vector<Chunk>& chunks, const std::string& form,
               std::optional<std::uint32_t> riffSize) {
    Bytes contents;
    putId(contents, form);
    for (const Chunk& chunk : chunks) {
        putId(contents, chunk.id);
        put32(contents, chunk.sizeField.value_or(static_cast<std::uint32_t>(chunk.body.size())));
        contents.insert(contents.end(), chunk.body.begin(), chunk.body.end());
        // The padding goes by the real body, not the stated size, and isn't counted in the chunk's
        // size field.
        if (chunk.body.size() % 2 != 0) {
            contents.push_back(0);
        }
    }
    Bytes file;
    putId(file, "RIFF");
    // Counts the form type and all chunks with their padding, but not the 8 bytes of "RIFF" and
    // this size.
    put32(file, riffSize.value_or(static_cast<std::uint32_t>(contents.size())));
    file.insert(file.end(), contents.begin(), contents.end());
    return file;
}

Bytes pcmWave(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& samples) {
    return riffFile({fmtChunk(channels, rate, bits), dataChunk(samples)});
}

Bytes samples16(const std::vector<std::int16_t>& values) {
    Bytes out;
    for (const std::int16_t value : values) {
        // The cast keeps the bit pattern of negative values: -1000 becomes 0xFC18, stored as 18
        // FC.
        put16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

Bytes constantStereo(std::size_t frames, std::int16_t left, std::int16_t right) {
    std::vector<std::int16_t> values;
    for (std::size_t i = 0; i < frames; ++i) {
        values.push_back(left);
        values.push_back(right);
    }
    return samples16(values);
}

}  // namespace nirq::test
