// SPDX-License-Identifier: GPL-3.0-or-later
// What storing the coefficients does, in Czech: what a format holds, which
// typed coefficient it could not hold and what it computes with instead,
// and where that makes the table differ from the hand calculation.
//
//   FormatHolds(Format::Half)
//     -> "16 bitů, asi 3 platné číslice, největší číslo 65 504"
//   StoringClause(comparison in binary16 of −0,7; 7; −17,5, {','})
//     -> "binary16 neumí uložit a = -0,7 (počítá s −0,700 2) ani c = -17,5 (…)"
#pragma once

#include <string>
#include <vector>

#include "lab/compare/compare.h"
#include "lab/texts/explanation.h"
#include "solver/format_settings.h"

namespace kvadrat::lab {

// A format's largest finite value: whole where it has few digits ("65 504"),
// else its first three digits cut off ("asi 3,40 · 10³⁸"), never more.
std::u16string LargestNumberText(Format format);

// A format's width, the significant decimal digits it holds (⌊p·log10 2⌋)
// and its largest finite value, with the Czech decimal comma.
std::u16string FormatHolds(Format format);
// The same by the significand's bits, as the precision table gives it:
// "11 bitů přesnosti: asi 3 platné číslice, největší číslo 65 504".
std::u16string PrecisionHolds(Format format);

// Which coefficients the exact row's format (the doubles the buttons store,
// in the program's own comparison) holds other than typed, and what it holds
// instead; empty where it holds all three as typed.
std::u16string StoringClause(const Comparison& comparison, const TFormatSettings& settings);

// Where storing made the stored equation's kind of roots differ from the
// typed one's, and where a row's digits against the typed equation's exact
// roots differ from those against the stored one's: the share of the error
// that storing caused beside the formula's. In the rows' order.
std::vector<Explanation> StoringExplanations(const Comparison& comparison, const TFormatSettings& settings);

}  // namespace kvadrat::lab
