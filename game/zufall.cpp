#include "game/zufall.h"

#include <cassert>
#include <chrono>

namespace nirq {

std::uint32_t TZufall::SeedAusUhr() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

int TZufall::Random(int n) {
    assert(n >= 1);
    // Draws at or above the largest multiple of n would favour the small results: draw again.
    const std::uint64_t range = std::uint64_t{FGenerator.max()} + 1;
    const std::uint64_t limit = range - range % static_cast<std::uint64_t>(n);
    std::uint64_t draw;
    do {
        draw = FGenerator();
    } while (draw >= limit);
    return static_cast<int>(draw % static_cast<std::uint64_t>(n));
}

}  // namespace nirq
