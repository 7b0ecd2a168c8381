// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one pseudo-random generator: a 32-bit linear congruential
// state, seeded once at start. The credit banner is its only user.
#pragma once

#include <cstdint>

namespace kvadrat {

extern std::uint32_t RandSeed;

// Seeds from the low 32 bits of the monotonic clock's nanoseconds.
void Randomize();

// An integer in 0 … n−1: the state steps first, then the upper half of the
// 64-bit product state·n is the result.
std::uint32_t Random(std::uint32_t n);

}  // namespace kvadrat
