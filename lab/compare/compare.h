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

// A coefficient as typed beside what the exact row's coefficients hold of it.
struct TypedCoefficient {
    std::u16string text;  // as typed, without the spaces around it
    Number held;
    bool exact = true;  // held is the text's exact value
};

// The coefficients of a comparison in a format of the lab's.
struct Comparison {
    // The five rows in Method's order; in a format of the lab's the
    // buttons' three, then the format's Textbook, Stable and Exact. Where
    // the exact row's coefficients are not those typed, the typed
    // equation's exact roots (Method::Typed) follow it.
    std::vector<RootsRow> rows;
    // Only in a format of the lab's: which, and the coefficients it holds,
    // each with its error against its text (FormatCoefficient's).
    std::optional<Format> format;
    std::vector<Number> coefficients;
    std::vector<std::optional<UlpError>> coefficient_errors;
    // The three texts as typed and as the exact row's coefficients hold
    // them (doubles in the program's own comparison, else the format's);
    // empty where a text was refused or is beyond the format. And whether
    // the doubles the buttons store are the typed values.
    std::vector<TypedCoefficient> typed;
    bool doubles_exact = true;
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
