/*
 * Checks the reader of RIFF WAVE data against bytes built chunk by chunk. Nearly all inputs are
 * loaded twice, from a file and from memory, and both ways must agree on samples and sample rate
 * or on the error message. Well-formed inputs vary the order and length of chunks, while malformed
 * ones each break one thing and expect the exact message for it.
 */
#include "sound/wave.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

#include "soundtesting.h"
#include "wavebytes.h"

namespace nirq {
namespace {

using test::Bytes;
using test::Chunk;

// Twelve bytes with both extremes of the 16-bit range. The tests compare them as raw bytes, so
// they also serve as 8-bit data.
const Bytes kSamples = test::samples16({0, 1000, -1000, 32767, -32768, 5});

class WaveFiles : public ::testing::Test {
protected:
    // Each call overwrites the same file, so a returned path holds the bytes of the latest call
    // only.
    std::filesystem::path write(const Bytes& bytes) {
        const auto path = std::filesystem::path(folder_.path().toStdString()) / "sound.wav";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    // Loads from a file and from memory; both must give the same result.
    WaveData loadBoth(const Bytes& bytes) {
        WaveData fromFile = LoadWaveFile(write(bytes));
        WaveData fromStream = LoadWaveStream(bytes);
        EXPECT_EQ(fromFile.data, fromStream.data);
        EXPECT_EQ(fromFile.format.nSamplesPerSec, fromStream.format.nSamplesPerSec);
        return fromFile;
    }

    // The message with which loading from a file and from memory fails; both must agree.
    std::string failureOf(const Bytes& bytes) {
        // Input that loads without an error gives "(no error)" here, which then fails the caller's
        // comparison with the expected message.
        const std::string fromStream = test::errorOf([&] { LoadWaveStream(bytes); });
        EXPECT_EQ(test::errorOf([&] { LoadWaveFile(write(bytes)); }), fromStream);
        return fromStream;
    }

    QTemporaryDir folder_;
};

TEST_F(WaveFiles, CanonicalFileHasItsSamplesBehindTheFortyFourByteHeader) {
    const Bytes file = test::pcmWave(2, 22050, 16, kSamples);
    WAVEFORMATEX format;
    const WaveLocation location = OpenWaveReaderMemory(file, format);
    // 12 bytes of RIFF header and form type, 8 + 16 of the format chunk and 8 of the data chunk's
    // header make 44.
    EXPECT_EQ(location.dataOffset, 44u);
    EXPECT_EQ(location.dataSize, file.size() - 44);

    const WaveData wave = loadBoth(file);
    EXPECT_EQ(wave.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(wave.format.nChannels, 2);
    EXPECT_EQ(wave.format.nSamplesPerSec, 22050u);
    // 22050 frames per second times 4 bytes, as a frame has two channels of 16 bits.
    EXPECT_EQ(wave.format.nAvgBytesPerSec, 88200u);
    EXPECT_EQ(wave.format.nBlockAlign, 4);
    EXPECT_EQ(wave.format.wBitsPerSample, 16);
    // The 16-byte format chunk has no such field, so this value comes from the reader.
    EXPECT_EQ(wave.format.cbSize, 16);
    EXPECT_EQ(wave.data, kSamples);
}

TEST_F(WaveFiles, ChunkOrderDoesNotMatter) {
    const Chunk fmt = test::fmtChunk(1, 8000, 8);
    const Chunk data = test::dataChunk(kSamples);
    const Chunk list = test::listChunk(7);  // odd size: the reader must skip the pad byte
    const Chunk fact{"fact", {4, 0, 0, 0}, std::nullopt};
    // Several orders put the data before the format, so the reader can't rely on knowing the
    // format when it meets the samples.
    const std::vector<std::vector<Chunk>> orders = {
        {fmt, data},       {data, fmt},       {fmt, list, data},       {list, fmt, fact, data},
        {data, list, fmt}, {fmt, data, list}, {fact, data, list, fmt},
    };
    for (std::size_t i = 0; i < orders.size(); ++i) {
        SCOPED_TRACE(i);
        const WaveData wave = loadBoth(test::riffFile(orders[i]));
        EXPECT_EQ(wave.format.nSamplesPerSec, 8000u);
        EXPECT_EQ(wave.format.wBitsPerSample, 8);
        EXPECT_EQ(wave.data, kSamples);
    }
}

TEST_F(WaveFiles, LongerFormatChunkUsesItsFirstSixteenBytes) {
    // Read as an extension length, the two extra bytes would give 9 + 9 * 256 = 2313. The expected
    // cbSize of 16 shows that they are ignored.
    const WaveData wave =
        loadBoth(test::riffFile({test::fmtChunk(1, 11025, 16, 1, {9, 9}), test::dataChunk(kSamples)}));
    EXPECT_EQ(wave.format.nSamplesPerSec, 11025u);
    EXPECT_EQ(wave.format.cbSize, 16);
    EXPECT_EQ(wave.data, kSamples);
}

TEST_F(WaveFiles, OtherFormatTagsLoadAndAreLeftToThePlayerToRefuse) {
    // The two zero bytes are the extension length, here 0, which a format other than PCM must
    // carry to load.
    const WaveData wave =
        loadBoth(test::riffFile({test::fmtChunk(1, 44100, 32, 3, {0, 0}), test::dataChunk(kSamples)}));
    EXPECT_EQ(wave.format.wFormatTag, 3);
}

TEST_F(WaveFiles, MalformedFilesFailWithTheirMessage) {
    const Chunk fmt = test::fmtChunk(1, 8000, 16);
    const Chunk data = test::dataChunk(kSamples);
    Chunk shortFmt = fmt;
    // The size field follows the body, so the chunk honestly states 14 bytes, two fewer than a
    // format record needs.
    shortFmt.body.resize(14);
    Chunk overlongFmt = fmt;
    // Here only the stated size is wrong: the 16 bytes of the body stay readable, and the failure
    // comes when the reader moves on to the next chunk.
    overlongFmt.sizeField = 0xFFFFFFF0;
    Chunk floatFmt = test::fmtChunk(1, 8000, 32, 3);
    Chunk overlongData = data;
    // States 13 bytes where 12 follow, the smallest possible overrun.
    overlongData.sizeField = static_cast<std::uint32_t>(kSamples.size() + 1);
    Chunk hugeData = data;
    // The largest 32-bit size: adding an offset to it in 32 bits would wrap round and seem to fit.
    hugeData.sizeField = 0xFFFFFFFF;

    Bytes truncatedFmt = test::riffFile({fmt});
    // The file has 12 + 8 + 16 = 36 bytes. Cut to 30, it keeps 10 of the 16 format bytes its
    // header announces.
    truncatedFmt.resize(truncatedFmt.size() - 6);
    // A float format needs its extension length, which a file that ends behind 16 bytes lacks.
    Bytes noExtensionLength = test::riffFile({floatFmt});
    // The form claims fewer bytes than it has, so its "data" chunk lies outside it.
    const Bytes dataOutsideForm =
        test::riffFile({fmt, data}, "WAVE", 4 + 8 + static_cast<std::uint32_t>(fmt.body.size()));

    // The first three inputs are shorter than the twelve bytes of a RIFF header with its form
    // type. The rest get further, each stopping at a later check or at a different chunk.
    const struct {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "Invalid multimedia file!"},
        {"seven bytes", {'R', 'I', 'F', 'F', 4, 0, 0}, "Invalid multimedia file!"},
        {"form type missing", {'R', 'I', 'F', 'F', 4, 0, 0, 0}, "Invalid multimedia file!"},
        {"video form", test::riffFile({fmt, data}, "AVI "), "Not a wave file!"},
        {"no RIFF chunk", {'J', 'U', 'N', 'K', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "Not a wave file!"},
        {"no fmt chunk", test::riffFile({data}), "Couldn't find 'fmt' chunk!"},
        {"fmt of 14 bytes", test::riffFile({shortFmt, data}), "Abnormal 'fmt' size!"},
        {"fmt cut short", truncatedFmt, "Error reading 'fmt' chunk!"},
        {"no extension length", noExtensionLength, "Error reading 'waveformatex' length!"},
        {"fmt size beyond the file", test::riffFile({overlongFmt, data}),
         "Error ascending from 'fmt' chunk!"},
        {"no data chunk", test::riffFile({fmt}), "Couldn't find 'data' chunk!"},
        {"data outside the form", dataOutsideForm, "Couldn't find 'data' chunk!"},
        {"data longer than the file", test::riffFile({fmt, overlongData}), "Abnormal 'data' size!"},
        {"data size near 4 GiB", test::riffFile({fmt, hugeData}), "Abnormal 'data' size!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A wrong message doesn't end the loop, so one run shows all cases that fail, each under
        // its name.
        EXPECT_EQ(failureOf(c.bytes), c.message);
    }
}

TEST_F(WaveFiles, ChunksBehindTheDataDoNotShiftTheSamplesOfAStream) {
    // The trailing chunk takes 8 + 30 = 38 bytes. Samples located by counting back from the end of
    // the stream would be off by that much.
    const Bytes file =
        test::riffFile({test::fmtChunk(1, 8000, 16), test::dataChunk(kSamples), test::listChunk(30)});
    EXPECT_EQ(LoadWaveStream(file).data, kSamples);
}

TEST_F(WaveFiles, FileThatCannotBeOpenedNamesItself) {
    const auto missing = std::filesystem::path(folder_.path().toStdString()) / "missing.wav";
    // The reason at the end is the system's own text for a path that doesn't exist.
    EXPECT_EQ(test::errorOf([&] { LoadWaveFile(missing); }),
              "Cannot open file \"" + missing.string() + "\": No such file or directory");
    const std::string folder = folder_.path().toStdString();
    // A folder does exist, so it needs a check and a reason of its own.
    EXPECT_EQ(test::errorOf([&] { LoadWaveFile(folder); }),
              "Cannot open file \"" + folder + "\": not a regular file");
}

}  // namespace
}  // namespace nirq
