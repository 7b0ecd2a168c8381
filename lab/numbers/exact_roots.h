// SPDX-License-Identifier: GPL-3.0-or-later
// The exact roots of a·x² + b·x + c = 0 for coefficients as the program
// stores them, or as they were typed, and how many significant digits of an
// answer agree with them.
#pragma once

#include <memory>
#include <string_view>

#include "lab/numbers/number.h"
#include "solver/extended.h"

namespace kvadrat::lab {

enum class RootKind {
    TwoReal,      // two different real roots
    Double,       // one double real root
    ComplexPair,  // a pair of complex conjugate roots
    Linear,       // a = 0, b ≠ 0: one root
    None,         // a = b = 0, c ≠ 0
    Every,        // a = b = c = 0
    InputError,   // procedure 3 refused a coefficient's text
    Failure,      // a failure ended the computation
};
// As the JSON lines name it ("two_real", …).
constexpr std::string_view RootKindName(RootKind kind) {
    switch (kind) {
        case RootKind::TwoReal: return "two_real";
        case RootKind::Double: return "double";
        case RootKind::ComplexPair: return "complex_pair";
        case RootKind::Linear: return "linear";
        case RootKind::None: return "none";
        case RootKind::Every: return "every";
        case RootKind::InputError: return "input_error";
        case RootKind::Failure: return "failure";
    }
    return "";
}

struct Root {
    Number real, imaginary;  // imaginary is +0 for a real root
};

class Rational;
// Coefficients as typed, exact decimals each times one power of ten: whole
// numbers of any size with the equation's roots (exact_roots.cpp).
struct WholeCoefficients;

// The roots as the buttons name them, x1 = (−b + √D)/2a and x2 = (−b − √D)/2a
// (−b/2a ± i·√|D|/2a for a complex pair, −c/b for a line), each rounded once
// to format; the coefficients they come from.
struct ExactRoots {
    RootKind kind;
    Root x1, x2;
    Number a, b, c;
    Format format = Format::Extended;
    // For the equation as typed, the coefficients RightDigits measures by;
    // a, b and c are then none of its business (they stay zero).
    std::shared_ptr<const WholeCoefficients> typed;
};

ExactRoots SolveExactly(const Number& a, const Number& b, const Number& c, Format format = Format::Extended);
// The same for coefficients that are any exact rationals, as a text's
// decimal value is (Rational::Of(DecimalParts)); every root still rounded
// once to format.
ExactRoots SolveTyped(const Rational& a, const Rational& b, const Rational& c, Format format = Format::Extended);

// The digits an answer equal to the root rounded to extended counts.
inline constexpr int kAllDigits = 20;

// The significant digits of answer that agree with the exact root x1 (first)
// or x2 itself, not its rounding: the largest k below AllDigits(roots.format)
// with |answer − root| ≤ 10^−k·|root|, complex values included, decided
// exactly; AllDigits for an answer equal to the root rounded to the roots'
// format. For a kind of roots that has an x1 and an x2.
int RightDigits(const Root& answer, const ExactRoots& roots, bool first);

}  // namespace kvadrat::lab
