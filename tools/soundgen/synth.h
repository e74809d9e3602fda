#pragma once
// Small building blocks for synthesising sound effects: signals are mono float samples at
// kSampleRate, nominally within [-1, 1].

#include <cstdint>
#include <functional>
#include <vector>

namespace nirq::soundgen {

constexpr int kSampleRate = 44100;

using Signal = std::vector<float>;

std::size_t samplesFor(double seconds);
double timeOf(std::size_t sample);

// A deterministic noise source, the same on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 1 : seed) {}
    float next();  // uniform in [-1, 1)

private:
    std::uint32_t state_;
};

Signal whiteNoise(double seconds, std::uint32_t seed);

// A value that changes over time, in seconds from the start of the signal.
using Curve = std::function<double(double seconds)>;

Curve constant(double value);
// From `from` to `to` in `seconds`, exponentially (both must be positive); then holds `to`.
Curve glide(double from, double to, double seconds);

// Additive tone with a time-varying fundamental: harmonic n has amplitude
// harmonicAmplitude(n, t); harmonics above 16 kHz are left out, so nothing aliases.
Signal harmonicTone(double seconds, const Curve& frequency,
                    const std::function<double(int n, double t)>& harmonicAmplitude, int maxHarmonic);
Signal sineTone(double seconds, const Curve& frequency);

// Second-order filters (bilinear transform), with a cutoff or centre that may change over time.
enum class FilterKind { LowPass, HighPass, BandPass };
Signal filtered(const Signal& input, FilterKind kind, const Curve& frequency, double q);

// Multiplies by an envelope.
Signal shaped(Signal signal, const Curve& gain);
// Rises linearly in `attack` seconds, then decays exponentially with time constant `decay`.
Curve strike(double attack, double decay);
// Attack, hold at 1, then a raised-cosine release; zero after attack + hold + release.
Curve note(double attack, double hold, double release);

// Fades the last `seconds` out with a raised cosine, so that a layer ends without a click.
Signal tapered(Signal signal, double seconds);

// Adds `source` into `target` at `atSeconds`, scaled by `gain`; grows `target` as needed.
void mixInto(Signal& target, const Signal& source, double atSeconds, double gain = 1.0);

// Scales to the given peak and applies raised-cosine fades at both ends, so that the sound
// starts and ends at zero without a click.
Signal finished(Signal signal, double peak, double fadeIn, double fadeOut);

}  // namespace nirq::soundgen
