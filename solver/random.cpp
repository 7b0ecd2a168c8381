// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/random.h"

#include <ctime>

namespace kvadrat {

RandomGenerator RandomGenerator::Randomize() {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) == 0) {
        return RandomGenerator(static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
                                                          static_cast<std::uint64_t>(now.tv_nsec)));
    }
    return RandomGenerator(static_cast<std::uint32_t>(std::time(nullptr)));
}

std::uint32_t RandomGenerator::Random(std::uint32_t n) {
    RandSeed = RandSeed * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(RandSeed) * n) >> 32);
}

}  // namespace kvadrat
