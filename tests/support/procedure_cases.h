// SPDX-License-Identifier: GPL-3.0-or-later
// What the root boxes show, or which failure ends the click, for each
// procedure under the decimal separator ','. Shared by the core's tests and
// the headless driver's tests.
#pragma once

#include <string_view>

namespace kvadrat::testing {

struct ProcedureCase {
    int procedure;
    std::u16string_view a, b, c;
    const char* failure;         // nullptr when the click ends normally
    std::u16string_view x1, x2;  // the root boxes afterwards
    int messages;                // plain messages shown by procedure 3
};

constexpr std::u16string_view kStart = u"NEPOUŽITO";  // the root boxes' start text
constexpr std::u16string_view kRejected = u"CHYBA V ZADÁNÍ";

inline const ProcedureCase kProcedureCases[] = {
    // The start values.
    {1, u"1", u"2", u"1", nullptr, u"-1", u"-1", 0},
    {2, u"1", u"2", u"1", nullptr, u"-1", u"-1", 0},
    {3, u"1", u"2", u"1", nullptr, u"-1", u"-1", 0},
    {1, u"1", u"-3", u"2", nullptr, u"2", u"1", 0},
    {2, u"1", u"-3", u"2", nullptr, u"2", u"1", 0},
    {3, u"1", u"-3", u"2", nullptr, u"2", u"1", 0},
    // Negative discriminant.
    {1, u"1", u"1", u"1", "EInvalidOp", kStart, kStart, 0},
    {2, u"1", u"1", u"1", nullptr, u"-0,5+i0,866025403784439", u"-0,5\u2013i0,866025403784439", 0},
    {3, u"1", u"1", u"1", nullptr, u"-0,5+i0,866025403784439", u"-0,5\u2013i0,866025403784439", 0},
    // With a < 0 the imaginary part is negative and follows the joiner as it comes.
    {2, u"-1", u"0", u"-1", nullptr, u"0+i-1", u"0\u2013i-1", 0},
    // Which decimal separator each reader takes.
    {1, u"1,5", u"2", u"0,5", nullptr, u"-0,333333333333333", u"-1", 0},
    {1, u"1,5", u"2", u"1", "EInvalidOp", kStart, kStart, 0},  // read, then 4 − 6 < 0
    {2, u"1,5", u"2", u"1", nullptr, u"-0,666666666666667+i0,471404520791032",
     u"-0,666666666666667\u2013i0,471404520791032", 0},
    {3, u"1,5", u"2", u"1", nullptr, kRejected, kRejected, 1},
    {1, u"1.5", u"2", u"1", "EConvertError", kStart, kStart, 0},
    {2, u"1.5", u"2", u"1", "EConvertError", kStart, kStart, 0},
    {3, u"1.5", u"2", u"1", nullptr, u"-0,666666666666667+i0,471404520791032",
     u"-0,666666666666667\u2013i0,471404520791032", 0},
    {1, u"x", u"y", u"z", "EConvertError", kStart, kStart, 0},
    {2, u"x", u"y", u"z", "EConvertError", kStart, kStart, 0},
    {3, u"x", u"y", u"z", nullptr, kRejected, kRejected, 3},
    // a = 0, which none of the procedures checks.
    {1, u"0", u"2", u"1", "EInvalidOp", kStart, kStart, 0},
    {2, u"0", u"2", u"1", "EInvalidOp", kStart, kStart, 0},
    {3, u"0", u"2", u"1", "EInvalidOp", kStart, kStart, 0},
    {1, u"0", u"0,1", u"1", "EInvalidOp", kStart, kStart, 0},
    {2, u"0", u"0,1", u"1", "EZeroDivide", kStart, kStart, 0},
    {3, u"0", u"0.1", u"1", "EZeroDivide", kStart, kStart, 0},
    {1, u"0", u"-2", u"1", "EZeroDivide", kStart, kStart, 0},
    {2, u"0", u"-2", u"1", "EZeroDivide", kStart, kStart, 0},
    {3, u"0", u"-2", u"1", "EZeroDivide", kStart, kStart, 0},
    {1, u"-0", u"-2", u"1", "EZeroDivide", kStart, kStart, 0},
    {1, u"0", u"0", u"1", "EInvalidOp", kStart, kStart, 0},
    {2, u"0", u"0", u"1", "EInvalidOp", kStart, kStart, 0},
    // The discriminant beyond the double range.
    {1, u"1", u"1E200", u"1", nullptr, u"0", u"-1E200", 0},
    {2, u"1", u"1E200", u"1", "EOverflow", kStart, kStart, 0},
    {3, u"1", u"1E200", u"1", "EOverflow", kStart, kStart, 0},
    // A coefficient beyond the double range fails at its store.
    {1, u"1E400", u"1", u"1", "EOverflow", kStart, kStart, 0},
    {3, u"1", u"1E400", u"1", "EOverflow", kStart, kStart, 0},
    // A root beyond the double range.
    {1, u"1E-300", u"-1E300", u"0", "EOverflow", kStart, kStart, 0},
    // Infinite coefficients reach procedure 3 only.
    {1, u"1", u"0", u"-1E9999", "EConvertError", kStart, kStart, 0},
    {2, u"1", u"0", u"-1E9999", "EConvertError", kStart, kStart, 0},
    {3, u"1", u"0", u"-1E9999", nullptr, u"INF", u"-INF", 0},
    {3, u"1E9999", u"1E9999", u"1", "EInvalidOp", kStart, kStart, 0},
    // A discriminant of exactly 0 goes the real way.
    {2, u"1", u"-2", u"1", nullptr, u"1", u"1", 0},
    {3, u"4", u"4", u"1", nullptr, u"-0,5", u"-0,5", 0},
    // Results too small for a double become subnormal or zero, quietly.
    {3, u"1E300", u"1E-300", u"0", nullptr, u"0", u"0", 0},
};

}  // namespace kvadrat::testing
