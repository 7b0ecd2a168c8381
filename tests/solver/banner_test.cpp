// SPDX-License-Identifier: GPL-3.0-or-later
// The credit line's steps, which the window and the web page both take from
// the core.
#include <gtest/gtest.h>

#include "solver/banner.h"

namespace kvadrat {
namespace {

TEST(BannerTest, StrokesOverTwoPasses) {
    Banner banner{0, RandomGenerator(1504728883)};  // the next draw is 255
    for (int tick = 1; tick <= 41; ++tick) {
        const Banner before = banner;
        const BannerTick next = NextBannerStroke(banner, 801, 600);  // odd width: as 800
        const BannerStroke& stroke = next.stroke;
        // The same state and size give the same stroke.
        const BannerTick again = NextBannerStroke(before, 801, 600);
        EXPECT_EQ(again.stroke, stroke);
        EXPECT_EQ(again.after.BannerPos, next.after.BannerPos);
        EXPECT_EQ(again.after.generator.Seed(), next.after.generator.Seed());
        banner = next.after;
        const int k = (tick - 1) % 20 + 1;
        EXPECT_EQ(stroke.index, k);
        EXPECT_EQ(stroke.character, BannerText[std::size_t(k - 1)]);
        EXPECT_EQ(stroke.x, 250 + 14 * k);
        EXPECT_EQ(stroke.y, 552);
        EXPECT_EQ(stroke.red.has_value(), tick == 21 || tick == 41) << tick;
        if (tick == 21) {
            EXPECT_EQ(int(*stroke.red), 255);
        }
    }
    EXPECT_EQ(banner.BannerPos, 1);
}

}  // namespace
}  // namespace kvadrat
