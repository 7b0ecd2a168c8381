// SPDX-License-Identifier: GPL-3.0-or-later
// Every Czech text of the precision picture: its title, its axes and legend,
// and the sentences of its description, each format's entry as the picture
// draws it.
//
//   PrecisionEntry(Format::Half, 4, FailureClass::None)  ->  "binary16 4"
//   PrecisionEntry(Format::Quad, std::nullopt, FailureClass::Overflow)  ->  "binary128 selhání EOverflow"
//   PrecisionFormulaSentence(Method::Stable, {u"A", u"B", u"C"})  ->  "Viètovy vztahy: A, B a C."
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lab/numbers/number.h"
#include "lab/trace/row.h"
#include "solver/failures.h"

namespace kvadrat::lab {

std::u16string PrecisionTitle();
// The axes' names and the legend's entry for the digits a format holds.
std::u16string PrecisionDigitsAxis();
std::u16string PrecisionBitsAxis();
std::u16string PrecisionCeilingLegend();
// A format's name under the axis, with its bits of precision.
std::u16string PrecisionFormatLabel(Format format);

// What the picture shows, before the formulas' sentences.
std::u16string PrecisionIntro();
// One format's point in a sentence: the digits drawn there, or the failure
// that left none, or nothing to measure (no roots, or none known).
std::u16string PrecisionEntry(Format format, std::optional<int> digits, FailureClass failure);
// A formula's points across the formats: "Učebnicový vzorec: A, B a C."
std::u16string PrecisionFormulaSentence(Method method, const std::vector<std::u16string>& entries);
// The digits each format can hold at all, the dashed line.
std::u16string PrecisionCeilingSentence(const std::vector<std::u16string>& entries);

}  // namespace kvadrat::lab
