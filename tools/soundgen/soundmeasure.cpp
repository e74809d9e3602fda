/*
 * Spectral figures here go through magnitudeSpectrum, which windows a stretch, transforms it with
 * fft and keeps the lower half of the bins. bandEnergyShare and strongestFrequency add up squared
 * magnitudes over overlapping frames, with binHz turning a bin into its frequency. Levels need no
 * spectrum: audibleLevelDb gates and averages the frame levels that loudness returns.
 */
#include "soundmeasure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace nirq::soundgen {
namespace {

constexpr std::size_t kFrame = 2048;

// In-place radix-2 transform; the size must be a power of two. First j counts in bit-reversed
// order beside i: with 8 values, index 1 (001) trades places with 4 (100), and i < j keeps the
// pair from being swapped back.
void fft(std::vector<std::complex<double>>& values) {
    const std::size_t n = values.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(values[i], values[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step =
            std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = values[i + k];
                const std::complex<double> odd = values[i + k + length / 2] * w;
                values[i + k] = even + odd;
                values[i + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

double binHz(std::size_t bin, std::size_t size) {
    return static_cast<double>(bin) * kSampleRate / size;
}

}  // namespace

std::vector<double> magnitudeSpectrum(const Signal& signal, std::size_t start, std::size_t size) {
    std::vector<std::complex<double>> values(size);
    for (std::size_t i = 0; i < size; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / size);
        const double sample = start + i < signal.size() ? signal[start + i] : 0.0;
        values[i] = sample * window;
    }
    fft(values);
    // For real input the upper half of the bins mirrors the lower, so half is enough.
    std::vector<double> magnitudes(size / 2);
    for (std::size_t k = 0; k < magnitudes.size(); ++k) {
        magnitudes[k] = std::abs(values[k]);
    }
    return magnitudes;
}

double bandEnergyShare(const Signal& signal, double lowHz, double highHz) {
    double inBand = 0.0;
    double total = 0.0;
    for (std::size_t start = 0; start < signal.size(); start += kFrame / 2) {
        const auto magnitudes = magnitudeSpectrum(signal, start, kFrame);
        // Bin 0, the constant offset, stays out of both sums.
        for (std::size_t k = 1; k < magnitudes.size(); ++k) {
            const double energy = magnitudes[k] * magnitudes[k];
            total += energy;
            if (binHz(k, kFrame) >= lowHz && binHz(k, kFrame) < highHz) {
                inBand += energy;
            }
        }
    }
    return total > 0.0 ? inBand / total : 0.0;
}

// A stretch shorter than half a frame, about 23 ms, adds no frame; the sums stay zero and the
// result is bin 1, about 21.5 Hz.
double strongestFrequency(const Signal& signal, double fromSeconds, double toSeconds) {
    std::vector<double> sum(kFrame / 2, 0.0);
    for (std::size_t start = samplesFor(fromSeconds); start + kFrame / 2 <= samplesFor(toSeconds);
         start += kFrame / 4) {
        const auto magnitudes = magnitudeSpectrum(signal, start, kFrame);
        for (std::size_t k = 0; k < sum.size(); ++k) {
            sum[k] += magnitudes[k] * magnitudes[k];
        }
    }
    const auto strongest = std::max_element(sum.begin() + 1, sum.end());
    return binHz(static_cast<std::size_t>(strongest - sum.begin()), kFrame);
}

std::vector<double> loudness(const Signal& signal, double frameSeconds) {
    // At least one sample per frame, or the loop would never advance.
    const std::size_t frame = std::max<std::size_t>(samplesFor(frameSeconds), 1);
    std::vector<double> levels;
    for (std::size_t start = 0; start < signal.size(); start += frame) {
        const std::size_t end = std::min(start + frame, signal.size());
        double sum = 0.0;
        for (std::size_t i = start; i < end; ++i) {
            sum += static_cast<double>(signal[i]) * signal[i];
        }
        levels.push_back(std::sqrt(sum / (end - start)));
    }
    return levels;
}

double audibleLevelDb(const Signal& signal) {
    const std::vector<double> levels = loudness(signal, 0.01);
    const double loudest = levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
    if (loudest <= 0.0) {
        return -std::numeric_limits<double>::infinity();
    }
    // 20 dB below the loudest level is a tenth of it. Levels 0.5, 0.5 and 0.01 give a gate of
    // 0.05; the two loud frames average 0.25 in power, about -6 dB. The loudest frame passes its
    // own gate, so the division below has at least one frame.
    const double gate = loudest * std::pow(10.0, -20.0 / 20.0);
    double power = 0.0;
    int frames = 0;
    for (const double level : levels) {
        if (level >= gate) {
            power += level * level;
            ++frames;
        }
    }
    return 10.0 * std::log10(power / frames);
}

}  // namespace nirq::soundgen
