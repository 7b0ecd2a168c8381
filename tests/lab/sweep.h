// SPDX-License-Identifier: GPL-3.0-or-later
// How much of a sweep a run takes: all of it natively, where it proves its
// property, a tenth under the sanitizers (KVADRAT_SANITIZED), which look for
// memory faults and undefined behaviour on the same paths.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kvadrat::lab {

inline bool SanitizedRun() { return std::getenv("KVADRAT_SANITIZED") != nullptr; }

inline std::uint64_t SweepCount(std::uint64_t all) { return SanitizedRun() ? all / 10 : all; }

// Of a list of sizes, under the sanitizers the first and the last, and the
// middle of a longer list.
template <typename T>
std::vector<T> SweepOf(const std::vector<T>& all) {
    if (!SanitizedRun() || all.size() <= 2) return all;
    if (all.size() <= 3) return {all.front(), all.back()};
    return {all.front(), all[all.size() / 2], all.back()};
}

}  // namespace kvadrat::lab
