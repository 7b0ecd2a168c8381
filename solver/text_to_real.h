// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own readers of number texts into 80-bit values.
//
//   LocaleTextToReal(u"1,5", {','})   -> 1.5
//   LocaleTextToReal(u"1.5", {','})   -> EConvertError "'1.5' is not a valid floating point value"
//   PointTextToReal(u"-12.5x")        -> value 125, position 6
#pragma once

#include <cstdint>
#include <string_view>

#include "extended.h"
#include "format_settings.h"

namespace kvadrat {

// Reads a number written with the settings' decimal separator. Raises
// EConvertError for every rejected text; never a floating-point failure.
Extended LocaleTextToReal(std::u16string_view text, const TFormatSettings& settings);

struct PointTextResult {
    Extended value;
    std::int32_t position;  // 0: accepted; else the 1-based offending unit
};

// Reads a number written with a decimal point whatever the settings. Bad text
// is reported by the position only; a value beyond the extended range raises
// EOverflow.
PointTextResult PointTextToReal(std::u16string_view text);

}  // namespace kvadrat
