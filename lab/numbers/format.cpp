// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/numbers/format.h"

#include <algorithm>

namespace kvadrat::lab {
namespace {

constexpr std::array<Format, 6> kAll = {Format::Half,   Format::BFloat16, Format::Single,
                                        Format::Double, Format::Extended, Format::Quad};

}  // namespace

const FormatTraits& Traits(Format format) {
    return *std::find_if(kFormatTraits.begin(), kFormatTraits.end(),
                         [format](const FormatTraits& traits) { return traits.format == format; });
}

std::span<const Format> AllFormats() { return kAll; }

std::optional<Format> FormatNamed(std::string_view name) {
    for (const FormatTraits& traits : kFormatTraits)
        if (traits.name == name) return traits.format;
    return std::nullopt;
}

int AllDigits(Format format) {
    // floor(p·log10 2) + 1, by integers: log10 2 < 30103/100000.
    return static_cast<int>(Traits(format).precision * 30103 / 100000) + 1;
}

int DistinctDigits(Format format) { return AllDigits(format) + 1; }

}  // namespace kvadrat::lab
