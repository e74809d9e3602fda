/*
 * Builds the whole file in memory, a 44-byte header and then the samples, and writes it in one go
 * through QSaveFile. put16 and put32 store the low byte first, as WAVE requires, whatever the
 * machine's own byte order.
 */
#include "wavewriter.h"

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nirq::soundgen {
namespace {

void put16(std::vector<char>& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::vector<char>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void putId(std::vector<char>& out, const char* id) {
    out.insert(out.end(), id, id + 4);
}

}  // namespace

std::string writeWaveFile(const std::filesystem::path& path, const Signal& signal) {
    const auto dataBytes = static_cast<std::uint32_t>(signal.size() * 2);
    std::vector<char> bytes;
    putId(bytes, "RIFF");
    // Size of what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's header, then the samples.
    put32(bytes, 36 + dataBytes);
    putId(bytes, "WAVE");
    putId(bytes, "fmt ");
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, 1);  // mono
    put32(bytes, kSampleRate);
    put32(bytes, kSampleRate * 2);
    put16(bytes, 2);
    put16(bytes, 16);
    putId(bytes, "data");
    put32(bytes, dataBytes);
    for (const float sample : signal) {
        // Clamping first keeps the value within 16 bits: 1.0 gives 32767 and -1.0 gives -32767.
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    QSaveFile file(QString::fromStdString(path.string()));
    // The file under the final name changes only in commit; after an earlier failure the temporary
    // file is dropped.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        return file.errorString().toStdString();
    }
    return {};
}

}  // namespace nirq::soundgen
