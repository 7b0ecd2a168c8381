// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/compare/format_compare.h"

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "lab/numbers/exact.h"
#include "lab/numbers/exact_roots.h"
#include "lab/numbers/mp_values.h"
#include "lab/numbers/mpfr_bridge.h"
#include "solver/failures.h"
#include "solver/format_settings.h"
#include "solver/procedures.h"
#include "solver/text_to_real.h"

namespace kvadrat::lab {
namespace {

using enum StepKind;

[[noreturn]] void Raise(FailureClass failure) {
    if (failure == FailureClass::InvalidOp) throw EInvalidOp();
    if (failure == FailureClass::ZeroDivide) throw EZeroDivide();
    throw EOverflow();
}

// Every operation of a formula in the format, each rounded once, kept as the
// replay the diagnosis reads; the given values are the coefficients and the
// constants 2 and 4, which every format holds.
class Arithmetic {
public:
    Arithmetic(Format format, const Number& a, const Number& b, const Number& c) : format_(format) {
        replay_.traced = false;
        replay_.format = replay_.step_format = format;
        given_[0] = a, given_[1] = b, given_[2] = c;
    }

    // An operand: 'a', 'b', 'c', '2', '4', or an earlier step's result.
    static ReplayOperand Given(const Number& value) { return {.given = value}; }
    ReplayOperand Coefficient(char name) const { return Given(given_[name - 'a']); }
    ReplayOperand Negated(char name) const { return Given(-given_[name - 'a']); }
    static ReplayOperand Step(int index, bool negated = false) { return {.step = index, .negated = negated}; }

    // Runs one operation and returns its index; raises its failure as the
    // program's arithmetic would, after keeping the step.
    int Run(StepKind kind, std::string_view expression, ReplayOperand left, ReplayOperand right = {}) {
        const Number x = replay_.Value(left), y = replay_.Value(right);
        const auto wide = ExponentRange::Widest();
        Big l(x), r(y), result;
        result.SetPrecision(Traits(format_).precision);
        FailureClass failure = FailureClass::None;
        {
            const ExponentRange range = FormatExponents(format_);
            int ternary = 0;
            switch (kind) {
                case Add: ternary = mpfr_add(result.get(), l.get(), r.get(), MPFR_RNDN); break;
                case Subtract: ternary = mpfr_sub(result.get(), l.get(), r.get(), MPFR_RNDN); break;
                case Multiply: ternary = mpfr_mul(result.get(), l.get(), r.get(), MPFR_RNDN); break;
                case Divide: ternary = mpfr_div(result.get(), l.get(), r.get(), MPFR_RNDN); break;
                default: ternary = mpfr_sqrt(result.get(), l.get(), MPFR_RNDN); break;
            }
            mpfr_subnormalize(result.get(), ternary, MPFR_RNDN);
        }
        Number value = NumberOf(result.get());
        if (kind == Divide && y.IsZero() && x.IsFinite()) {
            failure = x.IsZero() ? FailureClass::InvalidOp : FailureClass::ZeroDivide;
        } else if (kind == Sqrt && x.SignBit() && !x.IsZero() && !x.IsNaN()) {
            failure = FailureClass::InvalidOp;
            value = Number::NaN();
        } else if (value.IsNaN()) {
            failure = FailureClass::InvalidOp;
        } else if (value.IsInfinity() && x.IsFinite() && y.IsFinite()) {
            failure = FailureClass::Overflow;
        }
        const StepOperation operation = kind == Add        ? StepOperation::Add
                                        : kind == Subtract ? StepOperation::Subtract
                                        : kind == Multiply ? StepOperation::Multiply
                                        : kind == Divide   ? StepOperation::Divide
                                                           : StepOperation::Sqrt;
        const int index = static_cast<int>(replay_.steps.size());
        replay_.steps.push_back({.kind = kind,
                                 .left = left,
                                 .right = right,
                                 .result = value,
                                 .failure = failure,
                                 .number = index + 1,
                                 .expression = std::string(expression),
                                 .cancelled_bits = CancelledBits(operation, x, y, value, format_)});
        if (failure != FailureClass::None) Raise(failure);
        return index;
    }

    const Number& Result(int index) const { return replay_.steps[static_cast<std::size_t>(index)].result; }
    Replay& replay() { return replay_; }

private:
    Format format_;
    Replay replay_;
    Number given_[3];
};

const Number kTwoValue(2.0), kFourValue(4.0);

// D = b·b − 4·a·c, as every formula here starts; returns D's step.
int Discriminant(Arithmetic& run) {
    const int bb = run.Run(Multiply, "b * b", run.Coefficient('b'), run.Coefficient('b'));
    const int four_a = run.Run(Multiply, "4 * a", Arithmetic::Given(kFourValue), run.Coefficient('a'));
    const int four_ac = run.Run(Multiply, "4 * a * c", Arithmetic::Step(four_a), run.Coefficient('c'));
    const int d = run.Run(Subtract, "b * b - 4 * a * c", Arithmetic::Step(bb), Arithmetic::Step(four_ac));
    run.replay().discriminant_step = run.replay().branch_step = d;
    return d;
}

// The failure a run ended with, and the step it failed in.
void Failed(FormatRun& out, const Exception& failure) {
    out.row.failure = failure.Class();
    out.row.failure_message = failure.Message();
    const std::vector<ReplayStep>& steps = out.replay.steps;
    if (steps.empty() || steps.back().failure == FailureClass::None) return;
    const ReplayStep& last = steps.back();
    out.row.failed_at = FailedAt{.step = last.number,
                                 .kind = last.kind,
                                 .left = out.replay.Value(last.left),
                                 .right = out.replay.Value(last.right),
                                 .format = out.replay.step_format};
}

// −b/2a ± i·√−D/2a, as both formulas have a pair.
void ComplexPair(Arithmetic& run, int d, RootsRow& row) {
    const int two_a = run.Run(Multiply, "2 * a", Arithmetic::Given(kTwoValue), run.Coefficient('a'));
    const int real = run.Run(Divide, "-b / (2 * a)", run.Negated('b'), Arithmetic::Step(two_a));
    const int root = run.Run(Sqrt, "Sqrt(-D)", Arithmetic::Step(d, true));
    const int two_a_again = run.Run(Multiply, "2 * a", Arithmetic::Given(kTwoValue), run.Coefficient('a'));
    const int imaginary = run.Run(Divide, "Sqrt(-D) / (2 * a)", Arithmetic::Step(root), Arithmetic::Step(two_a_again));
    run.replay().x1_steps = run.replay().x2_steps = {real, imaginary};
    row.kind = RootKind::ComplexPair;
    row.x1 = Root{run.Result(real), run.Result(imaginary)};
    row.x2 = Root{run.Result(real), -run.Result(imaginary)};
}

void SetRealRoots(RootsRow& row, const Number& x1, const Number& x2) {
    row.kind = x1 == x2 ? RootKind::Double : RootKind::TwoReal;
    row.x1 = Root{x1, {}};
    row.x2 = Root{x2, {}};
}

}  // namespace

FormatRun RunTextbook(const Number& a, const Number& b, const Number& c, Format format) {
    // As button 2 writes it: D first, then the pair's parts or the two roots.
    FormatRun out;
    out.row = RootsRow{Method::Textbook};
    out.row.format = format;
    Arithmetic run(format, a, b, c);
    const Number minus_b = -b;
    try {
        const int d = Discriminant(run);
        Replay& replay = run.replay();
        if (run.Result(d).Sign() < 0) {
            ComplexPair(run, d, out.row);
        } else {
            const int s1 = run.Run(Sqrt, "Sqrt(D)", Arithmetic::Step(d));
            const int n1 = run.Run(Add, "Sqrt(D) + -b", Arithmetic::Step(s1), Arithmetic::Given(minus_b));
            const int two_a = run.Run(Multiply, "2 * a", Arithmetic::Given(kTwoValue), run.Coefficient('a'));
            const int x1 = run.Run(Divide, "(Sqrt(D) + -b) / (2 * a)", Arithmetic::Step(n1), Arithmetic::Step(two_a));
            const int s2 = run.Run(Sqrt, "Sqrt(D)", Arithmetic::Step(d));
            const int n2 = run.Run(Subtract, "-b - Sqrt(D)", Arithmetic::Given(minus_b), Arithmetic::Step(s2));
            const int two_a_again = run.Run(Multiply, "2 * a", Arithmetic::Given(kTwoValue), run.Coefficient('a'));
            const int x2 =
                run.Run(Divide, "(-b - Sqrt(D)) / (2 * a)", Arithmetic::Step(n2), Arithmetic::Step(two_a_again));
            replay.x1_steps = {x1};
            replay.x2_steps = {x2};
            SetRealRoots(out.row, run.Result(x1), run.Result(x2));
        }
        out.replay = std::move(replay);
    } catch (const Exception& failure) {
        out.replay = std::move(run.replay());
        Failed(out, failure);
    }
    return out;
}

FormatRun RunStable(const Number& a, const Number& b, const Number& c, Format format) {
    // q = −(b + sgn b·√D)/2, x1 = c/q and x2 = q/a for b ≥ 0 (the other way
    // round for b < 0); a pair and a double root as the textbook has them.
    FormatRun out;
    out.row = RootsRow{Method::Stable};
    out.row.format = format;
    Arithmetic run(format, a, b, c);
    run.replay().branch_at_zero = true;
    const Number minus_b = -b;
    try {
        const int d = Discriminant(run);
        Replay& replay = run.replay();
        const Number& discriminant = run.Result(d);
        if (discriminant.Sign() < 0) {
            ComplexPair(run, d, out.row);
        } else if (discriminant.IsZero()) {
            const int two_a = run.Run(Multiply, "2 * a", Arithmetic::Given(kTwoValue), run.Coefficient('a'));
            const int x = run.Run(Divide, "-b / (2 * a)", Arithmetic::Given(minus_b), Arithmetic::Step(two_a));
            replay.x1_steps = replay.x2_steps = {x};
            out.row.kind = RootKind::Double;
            out.row.x1 = out.row.x2 = Root{run.Result(x), {}};
        } else {
            const bool b_negative = b.SignBit() && !b.IsZero();
            const int s = run.Run(Sqrt, "Sqrt(D)", Arithmetic::Step(d));
            const int sum = b_negative ? run.Run(Subtract, "Sqrt(D) - b", Arithmetic::Step(s), run.Coefficient('b'))
                                       : run.Run(Add, "b + Sqrt(D)", run.Coefficient('b'), Arithmetic::Step(s));
            const int q =
                b_negative
                    ? run.Run(Divide, "(Sqrt(D) - b) / 2", Arithmetic::Step(sum), Arithmetic::Given(kTwoValue))
                    : run.Run(Divide, "-(b + Sqrt(D)) / 2", Arithmetic::Step(sum, true), Arithmetic::Given(kTwoValue));
            const int by_a = run.Run(Divide, "q / a", Arithmetic::Step(q), run.Coefficient('a'));
            const int by_q = run.Run(Divide, "c / q", run.Coefficient('c'), Arithmetic::Step(q));
            replay.x1_steps = {b_negative ? by_a : by_q};
            replay.x2_steps = {b_negative ? by_q : by_a};
            out.row.kind = RootKind::TwoReal;
            out.row.x1 = Root{run.Result(replay.x1_steps[0]), {}};
            out.row.x2 = Root{run.Result(replay.x2_steps[0]), {}};
        }
        out.replay = std::move(replay);
    } catch (const Exception& failure) {
        out.replay = std::move(run.replay());
        Failed(out, failure);
    }
    return out;
}

std::optional<FormatCoefficient> ReadInFormat(const std::u16string& text, Format format,
                                              const TFormatSettings& settings) {
    DecimalParts parts;
    try {
        parts = LocaleTextToParts(text, settings).parts;
    } catch (const Exception&) {
        return std::nullopt;
    }
    // The text's exact value as the program read it, rounded once to the format.
    const Rational exact = Rational::Of(parts);
    FormatCoefficient out;
    const auto wide = ExponentRange::Widest();
    Big rounded;
    rounded.SetPrecision(Traits(format).precision);
    {
        const ExponentRange range = FormatExponents(format);
        const int ternary = mpfr_set_q(rounded.get(), exact.get(), MPFR_RNDN);
        mpfr_subnormalize(rounded.get(), ternary, MPFR_RNDN);
    }
    // A zero text keeps its sign, as the program reads "-0".
    if (exact.Sign() == 0 && parts.negative) mpfr_neg(rounded.get(), rounded.get(), MPFR_RNDN);
    out.value = NumberOf(rounded.get());
    // value − the text's value, then in ulps of value; none beyond the format.
    if (!out.value.IsFinite()) return out;
    const Rational held = Rational::Of(out.value) - exact;
    if (held.Sign() == 0) {
        out.error = UlpError{};
    } else {
        Big error;
        error.SetPrecision(128);
        mpfr_set_q(error.get(), held.get(), MPFR_RNDN);
        mpfr_mul_2si(error.get(), error.get(), -UlpExponent(out.value, format), MPFR_RNDN);
        const DecimalDigits decimal = SignificantDigits(error.get(), 6);
        const std::int32_t magnitude = std::stoi(decimal.digits);
        out.error = UlpError{decimal.negative ? -magnitude : magnitude,
                             decimal.exponent - static_cast<long>(decimal.digits.size()) + 1};
    }
    return out;
}

FormatComparison CompareInFormat(const std::u16string& a, const std::u16string& b, const std::u16string& c,
                                 Format format, const TFormatSettings& settings) {
    FormatComparison comparison;
    comparison.format = format;
    RootsRow textbook{Method::Textbook}, stable{Method::Stable}, exact{Method::Exact};
    for (RootsRow* row : {&textbook, &stable, &exact}) {
        row->format = format;
        row->in_format = true;
    }
    const std::u16string* texts[] = {&a, &b, &c};
    const Box boxes[] = {Box::Edit1, Box::Edit2, Box::Edit3};
    // The first coefficient the program refuses, or the format cannot hold.
    std::optional<int> refused, beyond;
    for (int k = 0; k < 3 && !refused; ++k) {
        const auto read = ReadInFormat(*texts[k], format, settings);
        if (!read) {
            refused = k;
        } else {
            comparison.coefficients[static_cast<std::size_t>(k)] = *read;
            if (!read->value.IsFinite() && !beyond) beyond = k;
        }
    }
    if (refused || beyond) {
        for (RootsRow* row : {&textbook, &stable, &exact}) {
            if (refused) {
                try {
                    (void)LocaleTextToReal(*texts[*refused], settings);
                } catch (const Exception& failure) {
                    row->failure = failure.Class();
                    row->failure_message = failure.Message();
                }
                row->failed_at = FailedAt{.where = FailedWhere::Reading, .box = boxes[*refused]};
            } else {
                const EOverflow overflow;
                row->failure = overflow.Class();
                row->failure_message = overflow.Message();
                row->failed_at = FailedAt{.where = FailedWhere::BeyondFormat, .box = boxes[*beyond], .format = format};
            }
        }
        comparison.read = !refused;
        comparison.rows = {textbook, stable, exact};
        return comparison;
    }
    comparison.read = true;
    const Number& ca = comparison.coefficients[0].value;
    const Number& cb = comparison.coefficients[1].value;
    const Number& cc = comparison.coefficients[2].value;
    FormatRun runs[] = {RunTextbook(ca, cb, cc, format), RunStable(ca, cb, cc, format)};
    const ExactRoots roots = SolveExactly(ca, cb, cc, format);
    exact.kind_judged = exact.kind_right = true;
    exact.kind = roots.kind;
    if (roots.kind == RootKind::TwoReal || roots.kind == RootKind::Double || roots.kind == RootKind::ComplexPair ||
        roots.kind == RootKind::Linear) {
        exact.x1 = roots.x1;
        if (roots.kind != RootKind::Linear) exact.x2 = roots.x2;
    }
    for (FormatRun& run : runs) {
        RootsRow& row = run.row;
        row.in_format = true;
        row.kind_judged = true;
        if (row.failure != FailureClass::None) row.kind = RootKind::Failure;
        row.kind_right = row.kind == roots.kind;
        if (row.x1 && exact.x1) row.x1_digits = RightDigits(*row.x1, roots, true);
        if (row.x2 && exact.x2) row.x2_digits = RightDigits(*row.x2, roots, false);
        row.diagnosis = Diagnose(run.replay, row, roots, std::nullopt);
        comparison.rows.push_back(std::move(row));
    }
    comparison.rows.push_back(std::move(exact));
    return comparison;
}

}  // namespace kvadrat::lab
