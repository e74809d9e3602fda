#pragma once
// Writes a signal as a 16-bit mono PCM WAVE file, atomically (temporary file and rename).

#include <filesystem>
#include <string>

#include "synth.h"

namespace nirq::soundgen {

// Returns an empty text on success, else what went wrong.
std::string writeWaveFile(const std::filesystem::path& path, const Signal& signal);

}  // namespace nirq::soundgen
