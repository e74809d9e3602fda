/*
 * Loads a WAVE sound in two steps: ReadWaveHeader walks the chunks to find the format and the
 * place of the samples, then readSamples fetches them by absolute offset. The file and memory
 * entry points share both steps and differ in the ByteSource they build. Errors leave as
 * exceptions, so a WaveData is returned only when both steps succeeded.
 */
#include "wave.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/paths.h"
#include "sound/riffreader.h"

namespace nirq {
namespace {

// Bytes of the format record that are taken from the "fmt " chunk as they stand.
constexpr std::size_t kFormatBytes = 16;

[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

std::uint16_t littleEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Decodes field by field, which keeps the result independent of the machine's byte order and of
// padding in the struct.
WAVEFORMATEX decodeFormat(const std::array<std::uint8_t, kFormatBytes>& bytes) {
    WAVEFORMATEX format;
    format.wFormatTag = littleEndian16(&bytes[0]);
    format.nChannels = littleEndian16(&bytes[2]);
    format.nSamplesPerSec = littleEndian32(&bytes[4]);
    format.nAvgBytesPerSec = littleEndian32(&bytes[8]);
    format.nBlockAlign = littleEndian16(&bytes[12]);
    format.wBitsPerSample = littleEndian16(&bytes[14]);
    return format;
}

// The header walk. The search for "data" starts again at the first sub-chunk of the form, so
// the order of the chunks does not matter.
WaveLocation ReadWaveHeader(RiffReader* reader, WAVEFORMATEX& format) {
    // A null reader is how OpenWaveReaderFile reports a stream that is not open.
    if (reader == nullptr) {
        fail("Couldn't open wave file ");
    }
    RiffChunk riff;
    if (!reader->descend(riff)) {
        fail("Invalid multimedia file!");
    }
    if (riff.id != fourCC("RIFF") || riff.formType != fourCC("WAVE")) {
        fail("Not a wave file!");
    }
    RiffChunk fmt;
    if (!reader->descendToChunk(fmt, fourCC("fmt "), riff)) {
        fail("Couldn't find 'fmt' chunk!");
    }
    // Longer chunks are fine: 16 bytes are decoded and ascend later skips the rest, for example
    // the last 2 of an 18-byte chunk.
    if (fmt.size < kFormatBytes) {
        fail("Abnormal 'fmt' size!");
    }
    std::array<std::uint8_t, kFormatBytes> formatBytes{};
    if (reader->read(formatBytes) != formatBytes.size()) {
        fail("Error reading 'fmt' chunk!");
    }
    const WAVEFORMATEX read = decodeFormat(formatBytes);
    if (read.wFormatTag != WAVE_FORMAT_PCM) {
        // The extension length of other formats is read to check the chunk, but not used.
        std::array<std::uint8_t, 2> extensionLength{};
        if (reader->read(extensionLength) != extensionLength.size()) {
            fail("Error reading 'waveformatex' length!");
        }
    }
    // The caller's record stays untouched if an earlier step fails, but is already filled in when
    // the search for "data" fails.
    format = read;
    format.cbSize = kFormatBytes;
    if (!reader->ascend(fmt)) {
        fail("Error ascending from 'fmt' chunk!");
    }
    // The 4 bytes skipped are the form type "WAVE". In a file that starts with its "RIFF" header
    // the contents begin at 8, so the search resumes at 12.
    if (!reader->seek(riff.dataOffset + 4)) {
        fail("Error seeking data!");
    }
    RiffChunk data;
    if (!reader->descendToChunk(data, fourCC("data"), riff)) {
        fail("Couldn't find 'data' chunk!");
    }
    // Checked before readSamples allocates, so a size field larger than the source cannot cause a
    // huge allocation. The sum is 64-bit and does not wrap for sizes near 4 GiB.
    if (data.dataOffset + data.size > reader->size()) {
        fail("Abnormal 'data' size!");
    }
    return WaveLocation{data.size, data.dataOffset};
}

std::vector<std::uint8_t> readSamples(ByteSource& source, const WaveLocation& location) {
    std::vector<std::uint8_t> samples(location.dataSize);
    // Catches a source that delivers less than its size promised, such as a file with a read
    // error.
    if (source.readAt(location.dataOffset, samples) != samples.size()) {
        fail("Abnormal 'data' size!");
    }
    return samples;
}

[[noreturn]] void failToOpen(const std::filesystem::path& fileName, const std::string& reason) {
    throw std::runtime_error("Cannot open file \"" + displayPath(fileName) + "\": " + reason);
}

}  // namespace

WaveLocation OpenWaveReaderFile(std::ifstream& file, WAVEFORMATEX& format) {
    if (!file.is_open()) {
        return ReadWaveHeader(nullptr, format);
    }
    FileSource source(file);
    RiffReader reader(source);
    return ReadWaveHeader(&reader, format);
}

WaveLocation OpenWaveReaderMemory(std::span<const std::uint8_t> memory, WAVEFORMATEX& format) {
    MemorySource source(memory);
    RiffReader reader(source);
    return ReadWaveHeader(&reader, format);
}

WaveData LoadWaveFile(const std::filesystem::path& fileName) {
    std::error_code error;
    // On some systems a folder can be opened for reading and fails only later, so it is turned
    // away here. A missing path passes on to the open below, whose errno supplies the reason.
    if (std::filesystem::exists(fileName, error) && !std::filesystem::is_regular_file(fileName, error)) {
        failToOpen(fileName, "not a regular file");
    }
    // Cleared so that a value left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    std::ifstream file(fileName, std::ios::binary);
    if (!file.is_open()) {
        failToOpen(fileName, errno != 0 ? std::strerror(errno) : "cannot be read");
    }
    WaveData wave;
    const WaveLocation location = OpenWaveReaderFile(file, wave.format);
    // A second source on the same stream works because readAt seeks to an absolute offset,
    // wherever the header walk stopped.
    FileSource source(file);
    wave.data = readSamples(source, location);
    return wave;
}

WaveData LoadWaveStream(std::span<const std::uint8_t> stream) {
    WaveData wave;
    const WaveLocation location = OpenWaveReaderMemory(stream, wave.format);
    // The samples are taken from where the "data" chunk lies, so chunks behind it (such as
    // "LIST" tags) do not shift them.
    MemorySource source(stream);
    wave.data = readSamples(source, location);
    return wave;
}

}  // namespace nirq
