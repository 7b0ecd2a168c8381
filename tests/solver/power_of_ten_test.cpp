// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "solver/power_of_ten.h"
#include "test_support.h"

namespace kvadrat {
namespace {

using testing::ReferenceDecimal;
using testing::Scaled;

TEST(ScaleByPowerOfTenTest, TableEntriesAreCorrectlyRounded) {
    std::vector<int> powers;
    for (int n = 0; n < 32; ++n) powers.push_back(n);
    for (int k = 1; k <= 15; ++k) powers.push_back(32 * k);
    for (int k = 1; k <= 9; ++k) powers.push_back(512 * k);
    for (int n : powers) {
        SCOPED_TRACE(n);
        // 1 × 10^0 × entry: the entry itself.
        const ScaleResult scaled = ScaleByPowerOfTen(Extended(1.0), n);
        EXPECT_FALSE(scaled.overflow);
        EXPECT_SAME_EXTENDED(scaled.value, ReferenceDecimal("1e" + std::to_string(n)));
    }
}

TEST(ScaleByPowerOfTenTest, Limits) {
    const Extended inf = Extended::Infinity();
    const struct {
        double x;
        std::int64_t n;
        Extended value;
        bool overflow;
    } cases[] = {
        {3, 0, Extended(3.0), false},
        {1, 5120, inf, false},
        {0, 5120, Extended(), false},
        {1, std::numeric_limits<std::int64_t>::max(), inf, false},
        {1, 4933, inf, true},
        {1, -5120, Extended(), false},
        {1, std::numeric_limits<std::int64_t>::min(), Extended(), false},
        {1, -4950, Scaled(3, -16445), false},  // 1e-4950, a subnormal extended
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const ScaleResult scaled = ScaleByPowerOfTen(Extended(c.x), c.n);
        EXPECT_SAME_EXTENDED(scaled.value, c.value);
        EXPECT_EQ(scaled.overflow, c.overflow);
    }
}

}  // namespace
}  // namespace kvadrat
