#pragma once
// The game's source of random numbers. The game seeds it from the clock; tests seed it, or put
// a scripted source in its place, to replay a board.

#include <cstdint>
#include <random>

namespace nirq {

class Zufallsquelle {
public:
    virtual ~Zufallsquelle() = default;
    // A uniform integer 0 .. n-1; n is at least 1.
    virtual int Random(int n) = 0;
};

// Mersenne twister with an unbiased reduction to 0 .. n-1 of our own, so that a seed replays
// the same board with every standard library.
class TZufall final : public Zufallsquelle {
public:
    explicit TZufall(std::uint32_t seed) : FGenerator(seed) {}

    // A seed that differs from run to run, taken from the clock.
    static std::uint32_t SeedAusUhr();

    void Seed(std::uint32_t seed) { FGenerator.seed(seed); }
    int Random(int n) override;

private:
    std::mt19937 FGenerator;
};

}  // namespace nirq
