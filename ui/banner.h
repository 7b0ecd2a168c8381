// SPDX-License-Identifier: GPL-3.0-or-later
// The credit line typed near the bottom of the window, one character per
// timer tick, recoloured in a random shade of red at the start of each pass.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kvadrat {

inline constexpr std::u16string_view BannerText = u"(c) 2026 tým Kvadrat";
static_assert(BannerText.size() == 20, "the banner types 20 characters a pass");

// Index (1 … 20) of the character drawn last; 0 before the first tick.
extern std::int32_t BannerPos;

struct BannerStroke {
    std::int32_t index;                 // 1 … 20
    char16_t character;
    int x, y;                           // top-left of the character's cell, client pixels
    std::optional<std::uint8_t> red;    // a new pass: the shade (red r, green 0, blue 0)
};

// What the next tick draws for a window of the given outer size. Advances
// BannerPos and, at a new pass, draws the shade from the generator.
BannerStroke NextBannerStroke(int outer_width, int outer_height);

// The tick's work on the main window Form1.
void DrawBannerStep();

}  // namespace kvadrat
