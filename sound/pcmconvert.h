#pragma once
// Converts PCM samples to the output format (interleaved stereo, signed 16-bit, the output's
// sample rate) with SDL's converters.

#include <cstdint>
#include <span>
#include <vector>

#include "sound/dsounddefs.h"

namespace nirq {

// Whether the sound layer can play `format`: PCM, 8 or 16 bits, one or two channels, a block
// alignment that matches, a rate the layer accepts.
bool isPlayableFormat(const WAVEFORMATEX& format);

// Converts the whole frames of `pcm` (in `format`, which must be playable). Returns DS_OK,
// DSERR_OUTOFMEMORY when the result would be unreasonably large, or DSERR_GENERIC.
HRESULT convertToOutput(const WAVEFORMATEX& format, std::span<const std::uint8_t> pcm, int outputRate,
                        std::vector<std::int16_t>& stereo);

// Frame positions between a source rate and the output rate.
std::uint64_t toOutputFrame(std::uint64_t sourceFrame, std::uint32_t sourceRate, int outputRate);
std::uint64_t toSourceFrame(std::uint64_t outputFrame, std::uint32_t sourceRate, int outputRate);

}  // namespace nirq
