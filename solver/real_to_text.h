// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own writer of 80-bit values as number texts.
//
//   RealToGeneralText(Extended(1.0 / 3), {','}) -> "0,333333333333333"
#pragma once

#include <cstddef>
#include <string>

#include "extended.h"
#include "format_settings.h"

namespace kvadrat {

// Longest text RealToGeneralText writes ("-1,79769313486232E-308" and alike).
constexpr std::size_t kGeneralTextMax = 24;

// Writes at most 15 significant digits into out and returns the length.
std::size_t RealToGeneralText(Extended value, const TFormatSettings& settings, char16_t (&out)[kGeneralTextMax]);
std::u16string RealToGeneralText(Extended value, const TFormatSettings& settings);

}  // namespace kvadrat
