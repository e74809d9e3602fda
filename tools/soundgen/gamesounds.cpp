#include "gamesounds.h"

#include <cmath>
#include <numbers>

#include "soundmeasure.h"

namespace nirq::soundgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Pitches of the equal-tempered scale.
constexpr double C4 = 261.63, E4 = 329.63, F4 = 349.23, Fs4 = 369.99, G4 = 392.00;
constexpr double C5 = 523.25, E5 = 659.26, G5 = 783.99, C6 = 1046.50;

// Every effect is about as loud as the others while it sounds, in dB of full scale. It leaves
// room for a few effects at once before the mixer has to limit.
constexpr double kGameLevelDb = -16.0;

// Fades both ends in and out, then scales the sound to the game's level.
Signal atGameLevel(Signal signal, double fadeIn, double fadeOut) {
    signal = finished(std::move(signal), 1.0, fadeIn, fadeOut);
    const auto gain = static_cast<float>(std::pow(10.0, (kGameLevelDb - audibleLevelDb(signal)) / 20.0));
    for (float& sample : signal) {
        sample *= gain;
    }
    return signal;
}

Signal peakOne(Signal signal) {
    return atGameLevel(std::move(signal), 0.0, 0.0);
}

Curve withVibrato(double frequency, double depth, double rate, double from) {
    return [=](double t) {
        return t < from ? frequency : frequency * (1.0 + depth * std::sin(kTwoPi * rate * (t - from)));
    };
}

// A struck partial: a sine that rings out.
Signal ringing(double frequency, double seconds, double decay) {
    return tapered(shaped(sineTone(seconds, constant(frequency)), strike(0.001, decay)), seconds / 4);
}

// A brass-like tone: a sawtooth whose upper harmonics open up during the attack.
Signal brass(const Curve& frequency, double seconds, double darkness) {
    const auto amplitude = [darkness](int n, double t) {
        const double brightness = 1.0 + darkness * (1.0 - std::exp(-t / 0.035));
        return std::exp(-(n - 1) / brightness) / n;
    };
    return harmonicTone(seconds, frequency, amplitude, 40);
}

// A bright chime: a few harmonics falling off quickly.
Signal chime(const Curve& frequency, double seconds) {
    const auto amplitude = [](int n, double) { return n == 1 ? 1.0 : n == 2 ? 0.35 : n == 3 ? 0.18 : 0.0; };
    return harmonicTone(seconds, frequency, amplitude, 3);
}

}  // namespace

Signal bigExplosion() {
    constexpr double length = 1.6;
    // The blast: noise through a low-pass that closes from 2.5 kHz down to 80 Hz.
    const Signal blast =
        shaped(filtered(whiteNoise(length, 11), FilterKind::LowPass, glide(2500, 80, 0.9), 0.7),
               strike(0.004, 0.35));
    // The rumble underneath, which lasts longer.
    const Signal rumble =
        shaped(filtered(whiteNoise(length, 12), FilterKind::LowPass, constant(70), 1.0), strike(0.02, 0.5));
    // The pressure wave: a tone that drops from 110 Hz to 35 Hz. Its overtones carry the drop
    // to small speakers, which cannot play the fundamental.
    const auto overtones = [](int n, double) { return n == 1 ? 1.0 : 0.9 / n; };
    const Signal thump =
        tapered(shaped(harmonicTone(1.0, glide(110, 35, 0.5), overtones, 8), strike(0.003, 0.22)), 0.2);
    // The crack at the start and the debris that crackles on in the middle of the spectrum.
    const Signal crack =
        shaped(filtered(whiteNoise(0.2, 13), FilterKind::BandPass, constant(1400), 0.8), strike(0.001, 0.03));
    const Signal debris = shaped(
        filtered(whiteNoise(length, 14), FilterKind::BandPass, glide(900, 300, 0.8), 0.9), strike(0.01, 0.3));
    Signal out;
    mixInto(out, peakOne(blast), 0.0, 0.55);
    mixInto(out, peakOne(rumble), 0.0, 0.5);
    mixInto(out, peakOne(thump), 0.0, 0.8);
    mixInto(out, peakOne(crack), 0.0, 0.4);
    mixInto(out, peakOne(debris), 0.0, 0.4);
    // Driven into a soft saturation: the peaks round off, so the blast can be as loud as the
    // other effects without clipping, and the overtones that it adds sound on small speakers.
    out = peakOne(std::move(out));
    for (float& sample : out) {
        sample = static_cast<float>(std::tanh(2.5 * sample) / std::tanh(2.5));
    }
    return atGameLevel(out, 0.002, 0.3);
}

Signal closedHiHat() {
    constexpr double length = 0.13;
    // Six detuned square waves make the metallic ring; their highest band is kept.
    Signal metal;
    for (const double f : {205.3, 304.4, 369.6, 522.7, 540.0, 800.0}) {
        const auto oddHarmonics = [](int n, double) { return n % 2 == 1 ? 1.0 / n : 0.0; };
        mixInto(metal, harmonicTone(length, constant(f), oddHarmonics, 80), 0.0);
    }
    metal = filtered(filtered(metal, FilterKind::BandPass, constant(10000), 1.0), FilterKind::HighPass,
                     constant(7000), 0.7);
    const Signal hiss = filtered(whiteNoise(length, 21), FilterKind::HighPass, constant(7000), 0.7);
    Signal out;
    mixInto(out, peakOne(metal), 0.0, 0.6);
    mixInto(out, peakOne(hiss), 0.0, 0.5);
    return atGameLevel(shaped(out, strike(0.0005, 0.022)), 0.0005, 0.03);
}

Signal cashRegister() {
    Signal out;
    // The drawer's mechanism: three short rattling clicks.
    const double clicks[] = {0.0, 0.035, 0.06};
    for (int i = 0; i < 3; ++i) {
        const Signal click =
            shaped(filtered(whiteNoise(0.05, 31 + i), FilterKind::BandPass, constant(3000), 1.5),
                   strike(0.0008, 0.006));
        mixInto(out, peakOne(click), clicks[i], 0.5);
    }
    // The bell, struck twice: inharmonic partials, the higher ones dying sooner.
    Signal bell;
    const struct {
        double ratio, level, decay;
    } partials[] = {
        {1.0, 1.0, 0.45}, {2.02, 0.5, 0.3}, {2.76, 0.6, 0.25}, {4.1, 0.25, 0.15}, {5.4, 0.3, 0.1}};
    for (const auto& p : partials) {
        mixInto(bell, ringing(1760.0 * p.ratio, 1.0, p.decay), 0.0, p.level);
    }
    bell = peakOne(bell);
    mixInto(out, bell, 0.09, 0.9);
    mixInto(out, bell, 0.19, 0.65);
    return atGameLevel(out, 0.001, 0.15);
}

Signal stoneKnock() {
    constexpr double length = 0.22;
    Signal body;
    const struct {
        double frequency, level, decay;
    } modes[] = {{190, 1.0, 0.045}, {480, 0.7, 0.025}, {1130, 0.45, 0.012}, {2300, 0.25, 0.006}};
    for (const auto& m : modes) {
        mixInto(body, ringing(m.frequency, length, m.decay), 0.0, m.level);
    }
    const Signal contact = shaped(filtered(whiteNoise(length, 41), FilterKind::BandPass, constant(1800), 1.0),
                                  strike(0.0003, 0.004));
    Signal out;
    mixInto(out, peakOne(body), 0.0, 1.0);
    mixInto(out, peakOne(contact), 0.0, 0.4);
    return atGameLevel(out, 0.0005, 0.05);
}

Signal nextLevel() {
    Signal out;
    const double steps[] = {C5, E5, G5};
    for (int i = 0; i < 3; ++i) {
        mixInto(out, shaped(chime(constant(steps[i]), 0.2), note(0.006, 0.07, 0.12)), 0.1 * i);
    }
    // The top note rings longer, with a little vibrato and a sparkle an octave above.
    const Signal top = shaped(chime(withVibrato(C6, 0.006, 6.0, 0.1), 0.66), note(0.006, 0.35, 0.3));
    const Signal sparkle = shaped(sineTone(0.66, constant(2 * C6)), note(0.006, 0.1, 0.4));
    mixInto(out, top, 0.3);
    mixInto(out, sparkle, 0.3, 0.15);
    return atGameLevel(out, 0.002, 0.05);
}

Signal gameOver() {
    Signal out;
    const double steps[] = {G4, Fs4, F4};
    for (int i = 0; i < 3; ++i) {
        mixInto(out, shaped(brass(constant(steps[i]), 0.25, 5.0), note(0.02, 0.16, 0.07)), 0.27 * i);
    }
    // The last note wobbles and sags.
    const Curve wobbleAndSag = [](double t) {
        const double sag = t < 0.45 ? 1.0 : std::pow(0.84, std::min((t - 0.45) / 0.4, 1.0));
        return E4 * sag * (1.0 + 0.012 * std::sin(kTwoPi * 5.5 * t));
    };
    mixInto(out, shaped(brass(wobbleAndSag, 0.85, 5.0), note(0.02, 0.45, 0.38)), 0.81);
    return atGameLevel(out, 0.003, 0.08);
}

Signal laugh() {
    Signal out;
    const double gains[] = {1.0, 0.95, 0.9, 0.8, 0.65};
    for (int k = 0; k < 5; ++k) {
        const double start = 0.05 + 0.165 * k;
        const double pitch = 270.0 - 15.0 * k;
        // The vowel "a": a glottal buzz through the mouth's first three resonances.
        const Signal buzz = harmonicTone(
            0.12, glide(pitch, pitch * 0.92, 0.12), [](int n, double) { return 1.0 / n; }, 40);
        Signal vowel;
        mixInto(vowel, filtered(buzz, FilterKind::BandPass, constant(800), 8.0), 0.0, 1.0);
        mixInto(vowel, filtered(buzz, FilterKind::BandPass, constant(1250), 10.0), 0.0, 0.6);
        mixInto(vowel, filtered(buzz, FilterKind::BandPass, constant(2600), 15.0), 0.0, 0.3);
        vowel = shaped(peakOne(vowel), note(0.015, 0.05, 0.055));
        // The breath of the "h" in front of it.
        const Signal breath =
            shaped(peakOne(filtered(whiteNoise(0.06, 51 + k), FilterKind::BandPass, constant(1200), 1.2)),
                   note(0.01, 0.02, 0.03));
        mixInto(out, breath, start - 0.03, 0.3 * gains[k]);
        mixInto(out, vowel, start, gains[k]);
    }
    return atGameLevel(out, 0.002, 0.06);
}

Signal highscore() {
    Signal out;
    // Three quick pick-up notes ...
    for (int i = 0; i < 3; ++i) {
        mixInto(out, shaped(brass(constant(G4), 0.11, 7.0), note(0.01, 0.07, 0.03)), 0.13 * i);
    }
    // ... a held step up ...
    mixInto(out, shaped(brass(withVibrato(C5, 0.005, 5.0, 0.15), 0.4, 7.0), note(0.015, 0.3, 0.08)), 0.39);
    // ... and the final chord over a low root.
    for (const double f : {C4, C5, E5, G5}) {
        mixInto(out, shaped(brass(withVibrato(f, 0.005, 5.0, 0.2), 0.95, 7.0), note(0.02, 0.7, 0.23)), 0.82,
                0.6);
    }
    return atGameLevel(out, 0.002, 0.05);
}

const std::vector<GameSound>& gameSounds() {
    static const std::vector<GameSound> sounds = {
        {"big_explosion.wav", &bigExplosion},
        {"hihatcl.wav", &closedHiHat},
        {"kasseklingelt.wav", &cashRegister},
        {"stein.wav", &stoneKnock},
        {"nextlevel.wav", &nextLevel},
        {"ende.wav", &gameOver},
        {"lachen.wav", &laugh},
        {"highscore.wav", &highscore},
    };
    return sounds;
}

}  // namespace nirq::soundgen
