// SPDX-License-Identifier: GPL-3.0-or-later
#include "power_of_ten.h"

#include <iterator>

namespace kvadrat {

namespace {

#include "power10_tables.inc"

static_assert(std::size(kPowersUnit) == 32 && std::size(kPowers32Step) == 15 && std::size(kPowers512Step) == 9);

// 10 × 512: the tables reach 10^(31 + 15·32 + 9·512) = 10^5119.
constexpr std::int64_t kScaleLimit = 5120;

}  // namespace

ScaleResult ScaleByPowerOfTen(Extended x, std::int64_t n) {
    if (n == 0) return {x, false};
    if (n > 0) {
        if (n >= kScaleLimit) return {x.IsZero() ? x : Extended::Infinity(), false};
        Extended v = RoundedProduct(x, kPowersUnit[n % 32]);
        const std::int64_t m = n / 32;
        if (m % 16 != 0) v = RoundedProduct(v, kPowers32Step[m % 16 - 1]);
        if (m / 16 != 0) v = RoundedProduct(v, kPowers512Step[m / 16 - 1]);
        return {v, v.IsInfinity() && x.IsFinite()};
    }
    if (n <= -kScaleLimit) return {Extended(), false};
    const std::int64_t p = -n;
    Extended v = RoundedQuotient(x, kPowersUnit[p % 32]);
    if ((p / 32) % 16 != 0) v = RoundedQuotient(v, kPowers32Step[(p / 32) % 16 - 1]);
    if (p / 512 != 0) v = RoundedQuotient(v, kPowers512Step[p / 512 - 1]);
    return {v, false};
}

}  // namespace kvadrat
