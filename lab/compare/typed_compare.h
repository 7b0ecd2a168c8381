// SPDX-License-Identifier: GPL-3.0-or-later
// The equation as typed beside the equation as stored: a format rounds 0,7
// to a value near it, and the stored coefficients' exact roots need not be
// those a student computes by hand (−0,7; 7; −17,5 has D = 0 only as typed).
//
//   CompareTyped(comparison, {u"-0,7", u"7", u"-17,5"}, {','})
//     -> a Typed row (one double root 5) after the exact row (two roots),
//        and each row's digits against 5 beside those against its roots
#pragma once

#include <array>
#include <string>

#include "lab/compare/compare.h"
#include "solver/format_settings.h"

namespace kvadrat::lab {

// Fills comparison.typed and doubles_exact from the texts read as the
// program reads them with settings; where the coefficients a row is
// measured against are not the typed ones (the buttons' and the program's
// rows: the doubles; a format's rows: the format's), gives the row its
// digits against the typed equation's exact roots; and where the exact row's
// are not, puts the typed equation's exact roots, in the exact row's format,
// in a row of their own right after it.
void CompareTyped(Comparison& comparison, const std::array<std::u16string, 3>& texts, const TFormatSettings& settings);

}  // namespace kvadrat::lab
