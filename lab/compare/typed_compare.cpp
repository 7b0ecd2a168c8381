// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/compare/typed_compare.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "lab/numbers/exact_roots.h"
#include "lab/numbers/mp_values.h"
#include "solver/extended.h"
#include "solver/failures.h"
#include "solver/text_to_real.h"

namespace kvadrat::lab {
namespace {

bool HasX1(RootKind kind) {
    return kind == RootKind::TwoReal || kind == RootKind::Double || kind == RootKind::ComplexPair ||
           kind == RootKind::Linear;
}
bool HasX2(RootKind kind) { return HasX1(kind) && kind != RootKind::Linear; }

void MeasureTyped(RootsRow& row, const ExactRoots& typed) {
    if (row.x1 && HasX1(typed.kind)) row.x1_typed_digits = RightDigits(*row.x1, typed, true);
    if (row.x2 && HasX2(typed.kind)) row.x2_typed_digits = RightDigits(*row.x2, typed, false);
}

RootsRow TypedRow(const ExactRoots& typed, std::optional<Format> format) {
    RootsRow row{Method::Typed};
    row.kind = typed.kind;
    if (HasX1(typed.kind)) row.x1 = typed.x1;
    if (HasX2(typed.kind)) row.x2 = typed.x2;
    row.format = typed.format;
    row.in_format = format.has_value();
    row.kind_judged = row.kind_right = true;
    return row;
}

std::u16string Trimmed(const std::u16string& text) {
    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos) return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

}  // namespace

void CompareTyped(Comparison& comparison, const std::array<std::u16string, 3>& texts, const TFormatSettings& settings) {
    Rational exact[3];
    Number doubles[3];
    try {
        for (std::size_t k = 0; k < 3; ++k) {
            const LocaleTextParts read = LocaleTextToParts(texts[k], settings);
            exact[k] = Rational::Of(read.parts);
            // As the program stores it: read to extended, then to a double.
            double stored = 0;
            Store(stored, read.value);
            doubles[k] = Number(stored);
        }
    } catch (const Exception&) {
        return;  // the rows say why; there is no equation to solve
    }
    comparison.doubles_exact =
        std::all_of(std::begin(doubles), std::end(doubles),
                    [&exact, k = 0](const Number& held) mutable { return Rational::Of(held) == exact[k++]; });

    // The exact row's coefficients: the doubles, or the format's when it
    // holds all three.
    const std::optional<Format> format = comparison.format;
    if (format) {
        if (comparison.coefficients.size() != 3 ||
            !std::all_of(comparison.coefficients.begin(), comparison.coefficients.end(),
                         [](const Number& held) { return held.IsFinite(); }))
            return;
        for (std::size_t k = 0; k < 3; ++k)
            comparison.typed.push_back({Trimmed(texts[k]), comparison.coefficients[k],
                                        comparison.coefficient_errors[k] && comparison.coefficient_errors[k]->Exact()});
    } else {
        for (std::size_t k = 0; k < 3; ++k)
            comparison.typed.push_back({Trimmed(texts[k]), doubles[k], Rational::Of(doubles[k]) == exact[k]});
    }
    const bool held_exactly = std::all_of(comparison.typed.begin(), comparison.typed.end(),
                                          [](const TypedCoefficient& coefficient) { return coefficient.exact; });

    // The rows measured against the doubles' exact roots, then the format's.
    if (!comparison.doubles_exact) {
        const ExactRoots typed = SolveTyped(exact[0], exact[1], exact[2]);
        for (RootsRow& row : comparison.rows)
            if (!row.in_format && row.method != Method::Typed) MeasureTyped(row, typed);
        if (!format) comparison.rows.push_back(TypedRow(typed, std::nullopt));
    }
    if (format && !held_exactly) {
        const ExactRoots typed = SolveTyped(exact[0], exact[1], exact[2], *format);
        for (RootsRow& row : comparison.rows)
            if (row.in_format) MeasureTyped(row, typed);
        comparison.rows.push_back(TypedRow(typed, format));
    }
}

}  // namespace kvadrat::lab
