// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own conversions between number texts and 80-bit values, and
// the number format they follow.
//
//   LocaleTextToReal(u"1,5", {','})   -> 1.5
//   LocaleTextToReal(u"1.5", {','})   -> EConvertError "'1.5' is not a valid floating point value"
//   PointTextToReal(u"-12.5x")        -> value 125, position 6
//   RealToGeneralText(Extended(1.0 / 3), {','}) -> "0,333333333333333"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extended.h"

namespace kvadrat {

struct TFormatSettings {
    char16_t DecimalSeparator = u'.';
};

// The one process-wide format, passed to every locale-dependent conversion.
extern TFormatSettings CurrentFormatSettings;

// Fills CurrentFormatSettings from the LC_NUMERIC locale that the environment
// names (LC_ALL, LC_NUMERIC, LANG). A separator that is not exactly one UTF-16
// unit, or a locale that cannot be loaded, gives '.'.
void ReadLocaleFormatSettings();

// The same from a locale named by the caller, e.g. the system's LC_NUMERIC
// after a change; the environment is not consulted. An empty name gives '.'.
void ReadLocaleFormatSettingsFrom(std::string_view numericLocaleName);

struct ScaleResult {
    Extended value;
    bool overflow;  // a product went beyond the extended range
};

// x·10^n (x ≥ 0) by the three power-of-ten tables, every product or quotient
// rounded to extended. n >= 5120 gives infinity (zero for a zero x) and n <= -5120
// gives zero, without an overflow.
ScaleResult ScaleByPowerOfTen(Extended x, std::int64_t n);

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

// Longest text RealToGeneralText writes ("-1,79769313486232E-308" and alike).
constexpr std::size_t kGeneralTextMax = 24;

// Writes at most 15 significant digits into out and returns the length.
std::size_t RealToGeneralText(Extended value, const TFormatSettings& settings,
                              char16_t (&out)[kGeneralTextMax]);
std::u16string RealToGeneralText(Extended value, const TFormatSettings& settings);

}  // namespace kvadrat
