#pragma once
// Measurements of a sound, for listening by looking: spectra, where the energy lies, the
// strongest frequency of a stretch, and the loudness over time.

#include <cstddef>
#include <vector>

#include "synth.h"

namespace nirq::soundgen {

// Magnitudes of the Hann-windowed stretch of `size` samples (a power of two) from `start`;
// bin k stands for k * kSampleRate / size Hz. Samples beyond the end count as silence.
std::vector<double> magnitudeSpectrum(const Signal& signal, std::size_t start, std::size_t size);

// The share of the sound's energy between lowHz and highHz (0 to 1).
double bandEnergyShare(const Signal& signal, double lowHz, double highHz);

// The frequency with the most energy between the two times.
double strongestFrequency(const Signal& signal, double fromSeconds, double toSeconds);

// Root-mean-square level of consecutive frames of `frameSeconds`.
std::vector<double> loudness(const Signal& signal, double frameSeconds);

// How loud the sound is while it sounds, in dB of full scale (a full-scale square wave is 0 dB):
// the mean power of its 10 ms frames within 20 dB of the loudest one, so that silence and a
// fading tail do not make a short sound seem quieter than it is.
double audibleLevelDb(const Signal& signal);

}  // namespace nirq::soundgen
