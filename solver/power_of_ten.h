// SPDX-License-Identifier: GPL-3.0-or-later
// Scaling by a power of ten, the step both readers and the writer share.
#pragma once

#include <cstdint>

#include "extended.h"

namespace kvadrat {

struct ScaleResult {
    Extended value;
    bool overflow;  // a product went beyond the extended range
};

// x·10^n (x ≥ 0) by the three power-of-ten tables, every product or quotient
// rounded to extended. n >= 5120 gives infinity (zero for a zero x) and n <= -5120
// gives zero, without an overflow.
ScaleResult ScaleByPowerOfTen(Extended x, std::int64_t n);

}  // namespace kvadrat
