/*
 * Turns PCM bytes of a playable format into 16-bit stereo at the output rate and maps frame
 * numbers between the two rates. convertToOutput estimates its result with toOutputFrame, runs
 * SDL's in-place converter in a temporary buffer and copies the samples out. Callers check the
 * format with isPlayableFormat first, because the conversion divides by its block alignment and
 * sample rate without testing either for zero.
 */
#include "pcmconvert.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace nirq {
namespace {

// Converted sounds larger than this are refused rather than allocated (a few minutes of sound;
// the game's effects take a few hundred kilobytes), and so is a larger working buffer.
constexpr std::uint64_t kMaxOutputBytes = 256ull << 20;
constexpr std::uint64_t kMaxWorkingBytes = 1ull << 30;

}  // namespace

bool isPlayableFormat(const WAVEFORMATEX& format) {
    return format.wFormatTag == WAVE_FORMAT_PCM &&
           (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) &&
           (format.nChannels == 1 || format.nChannels == 2) &&
           format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 &&
           format.nSamplesPerSec >= DSBFREQUENCY_MIN && format.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

// Multiplies before dividing, so rounding down happens once: 1001 frames at 44100 Hz become 500 at
// 22050 Hz.
std::uint64_t toOutputFrame(std::uint64_t sourceFrame, std::uint32_t sourceRate, int outputRate) {
    return sourceFrame * static_cast<std::uint64_t>(outputRate) / sourceRate;
}

// Rounds down as well, so a round trip can land lower: frame 1001 maps to 500 and back to 1000.
std::uint64_t toSourceFrame(std::uint64_t outputFrame, std::uint32_t sourceRate, int outputRate) {
    return outputFrame * sourceRate / static_cast<std::uint64_t>(outputRate);
}

HRESULT convertToOutput(const WAVEFORMATEX& format, std::span<const std::uint8_t> pcm, int outputRate,
                        std::vector<std::int16_t>& stereo) {
    // The division drops a trailing partial frame: 10 bytes of 16-bit stereo count as 2 frames.
    const std::uint64_t frames = pcm.size() / format.nBlockAlign;
    if (toOutputFrame(frames, format.nSamplesPerSec, outputRate) * 4 > kMaxOutputBytes) {
        return DSERR_OUTOFMEMORY;
    }
    SDL_AudioCVT converter;
    const SDL_AudioFormat sourceFormat = format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    if (SDL_BuildAudioCVT(&converter, sourceFormat, static_cast<Uint8>(format.nChannels),
                          static_cast<int>(format.nSamplesPerSec), AUDIO_S16SYS, 2, outputRate) < 0) {
        return DSERR_GENERIC;
    }
    // The converter works in place, in a buffer len_mult times the size of its input.
    const std::uint64_t bytes = frames * format.nBlockAlign;
    // len_mult is at least 1, so this limit also keeps bytes within the int that converter.len
    // holds.
    if (bytes * static_cast<std::uint64_t>(converter.len_mult) > kMaxWorkingBytes) {
        return DSERR_OUTOFMEMORY;
    }
    std::vector<std::uint8_t> working(bytes * converter.len_mult);
    std::copy_n(pcm.begin(), bytes, working.begin());
    converter.buf = working.data();
    converter.len = static_cast<int>(bytes);
    // needed is 0 when the input already has the output's layout and rate; the copied bytes are
    // then the result.
    if (converter.needed != 0 && bytes > 0 && SDL_ConvertAudio(&converter) != 0) {
        return DSERR_GENERIC;
    }
    const std::size_t converted = converter.needed != 0 ? static_cast<std::size_t>(converter.len_cvt) : bytes;
    // A stereo frame is 4 bytes and 2 samples, so 4410 bytes give 1102 whole frames, or 2204
    // samples.
    stereo.resize(converted / 4 * 2);
    if (!stereo.empty()) {
        std::memcpy(stereo.data(), working.data(), stereo.size() * sizeof(std::int16_t));
    }
    return DS_OK;
}

}  // namespace nirq
