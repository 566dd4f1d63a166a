#pragma once
// The one random source of a table: shuffles, dice and banker draws all come from it, so a test
// that seeds it gets the same deals every time.

#include <cstdint>
#include <random>
#include <vector>

namespace rules {

class CRandom {
public:
    // Seeded from the operating system's entropy.
    CRandom();
    explicit CRandom(std::uint32_t seed) : m_engine(seed) {}

    void Seed(std::uint32_t seed) { m_engine.seed(seed); }

    // Uniform in 0 .. n-1; 0 when n is not positive.
    int Below(int n);
    // The numbers 0 .. n-1 in random order (empty when n is not positive).
    std::vector<int> Permutation(int n);

private:
    std::mt19937 m_engine;
};

} // namespace rules
