// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/banner.h"

namespace kvadrat {

namespace {
// The line starts 150 px left of the window's middle, 14 px per character,
// 48 px above the outer bottom edge. None of these scale with the font.
constexpr int kLeftOfMiddle = 150;
constexpr int kCharacterStep = 14;
constexpr int kAboveBottom = 48;
constexpr std::int32_t kPassLength = static_cast<std::int32_t>(BannerText.size());
}  // namespace

BannerTick NextBannerStroke(Banner banner, int outer_width, int outer_height) {
    BannerStroke stroke{};
    ++banner.BannerPos;
    if (banner.BannerPos > kPassLength) {
        banner.BannerPos = 1;
        stroke.red = static_cast<std::uint8_t>(banner.generator.Random(256));
    }
    stroke.index = banner.BannerPos;
    stroke.character = BannerText[static_cast<std::size_t>(banner.BannerPos - 1)];
    // C++ division truncates toward zero, as the layout expects for odd widths.
    stroke.x = outer_width / 2 - kLeftOfMiddle + kCharacterStep * banner.BannerPos;
    stroke.y = outer_height - kAboveBottom;
    return {stroke, banner};
}

}  // namespace kvadrat
