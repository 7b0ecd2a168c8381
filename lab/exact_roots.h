// SPDX-License-Identifier: GPL-3.0-or-later
// The exact roots of a·x² + b·x + c = 0 for coefficients as the program
// stores them, and how many significant digits of an answer agree with them.
#pragma once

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

struct Root {
    Extended real, imaginary;  // imaginary is +0 for a real root
};

// The roots as the buttons name them, x1 = (−b + √D)/2a and x2 = (−b − √D)/2a
// (−b/2a ± i·√|D|/2a for a complex pair, −c/b for a line), each rounded once
// to extended; the coefficients they come from.
struct ExactRoots {
    RootKind kind;
    Root x1, x2;
    double a, b, c;
};

ExactRoots SolveExactly(double a, double b, double c);

// The digits an answer equal to the rounded root counts.
inline constexpr int kAllDigits = 20;

// The significant digits of answer that agree with the exact root x1 (first)
// or x2 itself, not its rounding: the largest k up to 19 with
// |answer − root| ≤ 10^−k·|root|, complex values included, decided exactly;
// kAllDigits for an answer equal to the root rounded to extended. For a kind
// of roots that has an x1 and an x2.
int RightDigits(const Root& answer, const ExactRoots& roots, bool first);

}  // namespace kvadrat::lab
