// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/random.h"

#include <ctime>

namespace kvadrat {

// Holds the state that Randomize sets and Random advances, without a lock; equal seeds give equal
// sequences.
std::uint32_t RandSeed = 0;

void Randomize() {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) == 0) {
        RandSeed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
                                              static_cast<std::uint64_t>(now.tv_nsec));
    } else {
        RandSeed = static_cast<std::uint32_t>(std::time(nullptr));
    }
}

std::uint32_t Random(std::uint32_t n) {
    RandSeed = RandSeed * 134775813u + 1u;
    // State 0x80000000 with n = 6 gives 3; n = 0 gives 0, though the state still steps.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(RandSeed) * n) >> 32);
}

}  // namespace kvadrat
