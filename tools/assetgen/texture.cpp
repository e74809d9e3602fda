// The light grey stone texture behind the game's dialogs. The dialogs tile it with a step of
// 99 pixels (each tile covers the last column and row of the one before), so the noise repeats
// every 99 pixels and the last column and row equal the first: the seams do not show.

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/drawings.h"

namespace nirq::assetgen {
namespace {

constexpr int size = 100;
constexpr int period = 99;

// Smooth value noise on a lattice of `cells` x `cells` that wraps around every `period` pixels.
class PeriodicNoise {
public:
    PeriodicNoise(int cells, QRandomGenerator& random) : cells_(cells), values_(cells * cells) {
        for (double& value : values_) {
            value = random.generateDouble();
        }
    }

    double at(double x, double y) const {
        const double u = x * cells_ / period, v = y * cells_ / period;
        const int i = int(std::floor(u)), j = int(std::floor(v));
        const double fx = smooth(u - i), fy = smooth(v - j);
        const double top = lerp(lattice(i, j), lattice(i + 1, j), fx);
        const double bottom = lerp(lattice(i, j + 1), lattice(i + 1, j + 1), fx);
        return lerp(top, bottom, fy);
    }

private:
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    static double lerp(double a, double b, double t) { return a + (b - a) * t; }
    double lattice(int i, int j) const {
        const auto wrap = [this](int n) { return ((n % cells_) + cells_) % cells_; };
        return values_[wrap(j) * cells_ + wrap(i)];
    }

    int cells_;
    std::vector<double> values_;
};

}  // namespace

QImage drawStoneTexture() {
    QRandomGenerator random(0x5701e);  // fixed seed: the same texture on every build
    // Lattice sizes divide 99, so every octave wraps at the period.
    const PeriodicNoise coarse(3, random), medium(9, random), fine(33, random), grain(99, random);
    const PeriodicNoise veins(9, random);

    QImage texture(size, size, QImage::Format_RGB888);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double cloud = 0.40 * coarse.at(x, y) + 0.30 * medium.at(x, y) + 0.18 * fine.at(x, y) +
                                 0.12 * grain.at(x, y);
            // Thin darker veins where the vein noise crosses its middle value.
            const double vein = std::max(0.0, 1.0 - std::abs(veins.at(x, y) - 0.5) * 28.0);
            const double speck = grain.at(x, y) > 0.93 ? 1.0 : 0.0;
            const double light = 212 + (cloud - 0.5) * 46 - vein * 14 - speck * 22;
            const int grey = std::clamp(int(light + 0.5), 0, 255);
            // A faint warm tint makes the grey look like stone rather than plastic.
            texture.setPixelColor(x, y, QColor(std::min(255, grey + 3), grey + 1, std::max(0, grey - 3)));
        }
    }
    return texture;
}

}  // namespace nirq::assetgen
