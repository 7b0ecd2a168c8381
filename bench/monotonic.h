// SPDX-License-Identifier: GPL-3.0-or-later
// The one clock the start-up driver and its probes share: a probe prints
// CLOCK_MONOTONIC times and the driver subtracts the moment it spawned it.
#pragma once

#include <time.h>

#include <cstdint>

namespace kvadrat::bench {

inline std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace kvadrat::bench
