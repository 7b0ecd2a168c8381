// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own readers of number texts into 80-bit values.
//
//   LocaleTextToReal(u"1,5", {','})   -> 1.5
//   LocaleTextToReal(u"1.5", {','})   -> EConvertError "'1.5' is not a valid floating point value"
//   PointTextToReal(u"-12.5x")        -> value 125, position 6
//   LocaleTextToParts(u" -12,5E-1 ", {','}) -> value -1.25, negative, digits "125", exponent -2, end 10
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "extended.h"
#include "format_settings.h"

namespace kvadrat {

// Reads a number written with the settings' decimal separator. Raises
// EConvertError for every rejected text; never a floating-point failure.
Extended LocaleTextToReal(std::u16string_view text, const TFormatSettings& settings);

// What a reader took from a number text besides the value it made of it:
// before any rounding the text is (−1)^negative × digits × 10^exponent, so
// that whoever needs it exactly reads the same number the program did.
struct DecimalParts {
    bool negative = false;
    // The digits before and after the separator, as written (leading zeros
    // too); none for a text that is a separator alone.
    std::string digits;
    // The exponent written, less the digits after the separator.
    std::int64_t exponent = 0;
    // The units read: where the reader stopped (the first NUL or the end).
    std::size_t end = 0;
};

struct LocaleTextParts {
    Extended value;  // LocaleTextToReal's, bit for bit
    DecimalParts parts;
};

// LocaleTextToReal's reading with what it read; it refuses the same texts
// with the same EConvertError.
LocaleTextParts LocaleTextToParts(std::u16string_view text, const TFormatSettings& settings);

struct PointTextResult {
    Extended value;
    std::int32_t position;  // 0: accepted; else the 1-based offending unit
};

// Reads a number written with a decimal point whatever the settings. Bad text
// is reported by the position only; a value beyond the extended range raises
// EOverflow.
PointTextResult PointTextToReal(std::u16string_view text);

}  // namespace kvadrat
