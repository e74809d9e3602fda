/*
 * Sounds are built in steps: a source such as whiteNoise or harmonicTone makes a signal of full
 * length, filtered and shaped change it, mixInto layers it into a larger one, and finished sets
 * the peak. Seconds become sample counts through samplesFor, and changing values are Curve
 * functions evaluated at the time of a sample. Mixing does not clip, so finished belongs last.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nirq::soundgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Harmonics above this frequency are left out of additive tones.
constexpr double kHighestPartial = 16000.0;
// Filter coefficients follow a changing frequency every this many samples.
constexpr std::size_t kFilterUpdate = 16;

// Second-order filter: tune sets the coefficients, process runs one sample and remembers the last
// two inputs and outputs. tune leaves that memory alone, so a moving cutoff does not restart the
// filter.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void tune(FilterKind kind, double frequency, double q) {
        // Keeps the frequency between 20 and 19845 Hz, below half the sample rate, so that alpha
        // is above 0 for a positive q and the filter stays stable.
        const double f = std::clamp(frequency, 20.0, 0.45 * kSampleRate);
        const double w0 = kTwoPi * f / kSampleRate;
        const double cosW = std::cos(w0);
        const double alpha = std::sin(w0) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        switch (kind) {
            case FilterKind::LowPass:
                b0 = (1.0 - cosW) / 2.0;
                b1 = 1.0 - cosW;
                b2 = b0;
                break;
            case FilterKind::HighPass:
                b0 = (1.0 + cosW) / 2.0;
                b1 = -(1.0 + cosW);
                b2 = b0;
                break;
            case FilterKind::BandPass:
                b0 = alpha;
                b1 = 0.0;
                b2 = -alpha;
                break;
        }
        // process assumes a leading feedback coefficient of 1, so the others are divided by a0.
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a1 = -2.0 * cosW / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double process(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

}  // namespace

std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * kSampleRate));
}

double timeOf(std::size_t sample) {
    return static_cast<double>(sample) / kSampleRate;
}

// Xorshift: a nonzero state never becomes 0, while 0 would stay 0 for ever, which is why the
// constructor replaces that seed. The upper 24 bits, 0 to 16777215, map to -1 up to just below 1,
// in steps a float holds exactly.
float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>((state_ >> 8) * (2.0 / 16777216.0) - 1.0);
}

Signal whiteNoise(double seconds, std::uint32_t seed) {
    Noise noise(seed);
    Signal out(samplesFor(seconds));
    for (float& sample : out) {
        sample = noise.next();
    }
    return out;
}

Curve constant(double value) {
    return [value](double) { return value; };
}

Curve glide(double from, double to, double seconds) {
    // Equal times give equal ratios: 100 to 400 in 1 s passes 200 at 0.5 s. Testing for the end
    // first also keeps a zero duration from dividing by 0.
    return [=](double t) { return t >= seconds ? to : from * std::pow(to / from, t / seconds); };
}

Signal harmonicTone(double seconds, const Curve& frequency,
                    const std::function<double(int n, double t)>& harmonicAmplitude, int maxHarmonic) {
    Signal out(samplesFor(seconds));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double f = frequency(t);
        double sum = 0.0;
        // At 440 Hz the last harmonic below the limit is number 36, at 15840 Hz.
        for (int n = 1; n <= maxHarmonic && n * f < kHighestPartial; ++n) {
            sum += harmonicAmplitude(n, t) * std::sin(n * phase);
        }
        out[i] = static_cast<float>(sum);
        // The phase is added up instead of computed as f * t, so a gliding frequency causes no
        // jumps. Dropping whole turns changes no harmonic, because n is an integer.
        phase = std::fmod(phase + kTwoPi * f / kSampleRate, kTwoPi);
    }
    return out;
}

Signal sineTone(double seconds, const Curve& frequency) {
    return harmonicTone(
        seconds, frequency, [](int, double) { return 1.0; }, 1);
}

Signal filtered(const Signal& input, FilterKind kind, const Curve& frequency, double q) {
    Signal out(input.size());
    Biquad filter;
    for (std::size_t i = 0; i < input.size(); ++i) {
        // True at sample 0, so the default coefficients are never used.
        if (i % kFilterUpdate == 0) {
            filter.tune(kind, frequency(timeOf(i)), q);
        }
        out[i] = static_cast<float>(filter.process(input[i]));
    }
    return out;
}

Signal shaped(Signal signal, const Curve& gain) {
    for (std::size_t i = 0; i < signal.size(); ++i) {
        signal[i] *= static_cast<float>(gain(timeOf(i)));
    }
    return signal;
}

Curve strike(double attack, double decay) {
    // The peak of 1 comes at `attack`; `decay` seconds later the level is about 0.37. With an
    // attack of 0 the first branch, and its division, is skipped.
    return [=](double t) { return t < attack ? t / attack : std::exp(-(t - attack) / decay); };
}

Curve note(double attack, double hold, double release) {
    return [=](double t) {
        if (t < attack) {
            return t / attack;
        }
        if (t < attack + hold) {
            return 1.0;
        }
        const double r = (t - attack - hold) / release;
        return r >= 1.0 ? 0.0 : 0.5 + 0.5 * std::cos(std::numbers::pi * r);
    };
}

Signal tapered(Signal signal, double seconds) {
    const std::size_t length = std::min(samplesFor(seconds), signal.size());
    // The last sample gets gain 0. A length of 0 skips the loop and with it the division.
    for (std::size_t fromEnd = 0; fromEnd < length; ++fromEnd) {
        signal[signal.size() - 1 - fromEnd] *=
            static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / length));
    }
    return signal;
}

void mixInto(Signal& target, const Signal& source, double atSeconds, double gain) {
    const std::size_t offset = samplesFor(atSeconds);
    if (target.size() < offset + source.size()) {
        target.resize(offset + source.size(), 0.0f);
    }
    for (std::size_t i = 0; i < source.size(); ++i) {
        target[offset + i] += static_cast<float>(source[i] * gain);
    }
}

Signal finished(Signal signal, double peak, double fadeIn, double fadeOut) {
    float loudest = 0.0f;
    for (const float sample : signal) {
        loudest = std::max(loudest, std::abs(sample));
    }
    // Silence stays silent instead of dividing by 0. The scale is taken before the fades, so a
    // loudest sample that lies inside a fade ends up below `peak`.
    const float scale = loudest > 0.0f ? static_cast<float>(peak / loudest) : 0.0f;
    const std::size_t in = std::min(samplesFor(fadeIn), signal.size());
    const std::size_t out = std::min(samplesFor(fadeOut), signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        double gain = scale;
        if (i < in) {
            gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * i / in);
        }
        const std::size_t fromEnd = signal.size() - 1 - i;
        if (fromEnd < out) {
            gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / out);
        }
        signal[i] = static_cast<float>(signal[i] * gain);
    }
    return signal;
}

}  // namespace nirq::soundgen
