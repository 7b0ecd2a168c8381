// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pseudo-random generator: a 32-bit linear congruential state.
// The credit banner owns the one the program uses, seeded once at start.
#pragma once

#include <cstdint>

namespace kvadrat {

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed) : RandSeed(seed) {}

    // Seeded from the low 32 bits of the monotonic clock's nanoseconds.
    static RandomGenerator Randomize();

    // An integer in 0 … n−1: the state steps first, then the upper half of the
    // 64-bit product state·n is the result.
    std::uint32_t Random(std::uint32_t n);

    std::uint32_t Seed() const { return RandSeed; }

private:
    std::uint32_t RandSeed;
};

}  // namespace kvadrat
