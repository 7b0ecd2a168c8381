// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/numbers/format.h"

#include <algorithm>

namespace kvadrat::lab {
const FormatTraits& Traits(Format format) {
    return *std::find_if(kFormatTraits.begin(), kFormatTraits.end(),
                         [format](const FormatTraits& traits) { return traits.format == format; });
}

std::span<const Format> AllFormats() { return kAllFormats; }

std::optional<Format> FormatNamed(std::string_view name) {
    // ASCII letters alike in either case; the names have no others.
    const auto same = [](std::string_view x, std::string_view y) {
        const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
        return x.size() == y.size() &&
               std::equal(x.begin(), x.end(), y.begin(), [&](char p, char q) { return lower(p) == lower(q); });
    };
    for (const FormatTraits& traits : kFormatTraits)
        if (same(traits.name, name) || same(traits.standard, name)) return traits.format;
    return std::nullopt;
}

int AllDigits(Format format) {
    // floor(p·log10 2) + 1, by integers: log10 2 < 30103/100000.
    return static_cast<int>(Traits(format).precision * 30103 / 100000) + 1;
}

int DistinctDigits(Format format) { return AllDigits(format) + 1; }

int HeldDigits(Format format) { return AllDigits(format) - 1; }

}  // namespace kvadrat::lab
