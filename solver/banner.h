// SPDX-License-Identifier: GPL-3.0-or-later
// The credit line typed near the bottom of the window, one character per
// timer tick, recoloured in a random shade of red at the start of each pass.
// What a tick draws follows from the banner's state and the window's size
// alone; the window does the drawing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "solver/random.h"

namespace kvadrat {

inline constexpr std::u16string_view BannerText = u"(c) 2026 tým Kvadrat";
static_assert(BannerText.size() == 20, "the banner types 20 characters a pass");

struct BannerStroke {
    std::int32_t index;  // 1 … 20
    char16_t character;
    int x, y;                         // top-left of the character's cell, client pixels
    std::optional<std::uint8_t> red;  // a new pass: the shade (red r, green 0, blue 0)

    bool operator==(const BannerStroke&) const = default;
};

// The window owns one; each tick replaces it with the state after the tick.
struct Banner {
    // Index (1 … 20) of the character drawn last; 0 before the first tick.
    std::int32_t BannerPos = 0;
    RandomGenerator generator;
};

struct BannerTick {
    BannerStroke stroke;
    Banner after;
};

// What the next tick draws for a window of the given outer size, and the
// banner after it: the position advances and, at a new pass, the shade is
// drawn from the generator.
BannerTick NextBannerStroke(Banner banner, int outer_width, int outer_height);

}  // namespace kvadrat
