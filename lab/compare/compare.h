// SPDX-License-Identifier: GPL-3.0-or-later
// One equation solved every way the lab knows: by the three buttons, by a
// formula free of cancellation, and exactly from the coefficients as the
// program stores them; each answer measured against the exact roots.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lab/trace/row.h"
#include "solver/extended.h"
#include "solver/failures.h"
#include "solver/format_settings.h"

namespace kvadrat::lab {

// The coefficients of a comparison in a format of the lab's.
struct Comparison {
    // The five rows in Method's order; in a format of the lab's the
    // buttons' three, then the format's Textbook, Stable and Exact.
    std::vector<RootsRow> rows;
    // Only in a format of the lab's: which, and the coefficients it holds,
    // each with its error against its text (FormatCoefficient's).
    std::optional<Format> format;
    std::vector<Number> coefficients;
    std::vector<std::optional<UlpError>> coefficient_errors;
};

// a, b and c read as procedures 1 and 2 read them with settings. Runs the
// buttons' procedures on boxes of its own, with settings installed for them
// alone, and leaves every working value of the procedures as it found it.
// With traces, every row that computes also carries its trace: a button's
// click, or the steps of the lab's formula. Each row that is not right
// carries its diagnosis.
// With a format, the formula free of cancellation and the exact roots are
// the format's (format_compare.h) and the textbook formula joins them.
Comparison CompareFormulas(const std::u16string& a, const std::u16string& b, const std::u16string& c,
                           const TFormatSettings& settings, bool traces = false,
                           std::optional<Format> format = std::nullopt);

}  // namespace kvadrat::lab
