// SPDX-License-Identifier: GPL-3.0-or-later
// One equation solved every way the lab knows: by the three buttons, by a
// formula free of cancellation, and exactly from the coefficients as the
// program stores them; each answer measured against the exact roots.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lab/diagnosis.h"
#include "lab/exact_roots.h"
#include "lab/trace.h"
#include "solver/extended.h"
#include "solver/failures.h"

namespace kvadrat::lab {

// The last is the lab's own: the textbook formula computed in a format of
// its choosing (format_compare.h).
enum class Method { Button1, Button2, Button3, Stable, Exact, Textbook };

struct RootsRow {
    explicit RootsRow(Method method_used) : method(method_used) {}

    Method method;
    RootKind kind = RootKind::Failure;
    // What a user reads: the boxes' texts for the buttons, the same general
    // format for the others.
    std::u16string x1_text, x2_text;
    std::optional<Root> x1, x2;
    // The failure and its message, for a failure, and the step that failed
    // in Czech words.
    FailureClass failure = FailureClass::None;
    std::u16string failure_message, failure_gloss;
    // Against the exact roots: the significant decimal digits that are right,
    // none where there is no root to measure; an answer equal to the exact
    // root rounded to format counts AllDigits(format) (20 for extended).
    std::optional<int> x1_digits, x2_digits;
    // The format of the exact roots the row is measured against, and for
    // the lab's rows in a format of its choosing the one it computed in.
    Format format = Format::Extended;
    bool in_format = false;
    // Whether the kind is right, judged only where the exact roots are known:
    // not where the coefficients could not be read.
    bool kind_judged = false, kind_right = false;
    // The buttons' rows: every step of the click, when asked for.
    std::optional<ClickTrace> trace;
    // For a row that is not right (diagnosis.h says when an answer is), the
    // rounding that caused it, or what made it fail.
    std::optional<Diagnosis> diagnosis;
};

// The coefficients of a comparison in a format of the lab's.
struct Comparison {
    // The five rows in Method's order; in a format of the lab's the
    // buttons' three, then the format's Textbook, Stable and Exact.
    std::vector<RootsRow> rows;
    // Only in a format of the lab's: which, and the coefficients it holds.
    std::optional<Format> format;
    std::vector<std::u16string> coefficient_texts, coefficient_errors;
    std::vector<Number> coefficients;
};

// a, b and c read as procedures 1 and 2 read them (CurrentFormatSettings).
// Runs the buttons' procedures on boxes of its own and leaves every working
// value of the procedures as it found it.
// With traces, each button's row also carries the trace of its click. Each
// row that is not right carries its diagnosis with its sentence.
// With a format, the formula free of cancellation and the exact roots are
// the format's (format_compare.h) and the textbook formula joins them.
Comparison CompareFormulas(const std::u16string& a, const std::u16string& b, const std::u16string& c,
                           bool traces = false, std::optional<Format> format = std::nullopt);

}  // namespace kvadrat::lab
