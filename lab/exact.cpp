// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/exact.h"

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "lab/mpfr_scope.h"

namespace kvadrat::lab {
namespace {

// The significant digits of an error, also where it turns positional.
constexpr int kUlpDigits = 6;

}  // namespace

long UlpExponent(Extended value, Format format) {
    if (format == Format::Double) {
        const int e = BinaryExponent(value);
        return value.IsZero() || e < -1022 ? -1074 : e - 52;
    }
    // Below the smallest normal value, 2^(kSubnormalExp − 1), the subnormals'
    // spacing, 2^(kExtendedEmin − 1).
    const int e = BinaryExponent(value);
    return value.IsZero() || e < kSubnormalExp - 1 ? kExtendedEmin - 1 : e - 63;
}

namespace {

Format FormatOf(const ObservedStep& step) {
    return step.operation == StepOperation::Store ? Format::Double : Format::Extended;
}

// The step's outcome before rounding, exactly where MPFR can say it exactly
// (+ − × and stores), else to far more bits than any error shown needs.
// Returns MPFR's ternary value: zero when the value is exact.
int ExactOutcome(const ObservedStep& step, Big& out) {
    const Big left(step.left), right(step.right);
    switch (step.operation) {
        case StepOperation::Add:
        case StepOperation::Subtract: {
            // Both operands lie within 64 bits of their exponents, so the
            // span from the larger's top to the smaller's bottom suffices.
            const long top = std::max(BinaryExponent(step.left), BinaryExponent(step.right));
            const long bottom =
                std::min(UlpExponent(step.left, Format::Extended), UlpExponent(step.right, Format::Extended));
            out.SetPrecision(top - bottom + 2);
            return step.operation == StepOperation::Add ? mpfr_add(out.get(), left.get(), right.get(), MPFR_RNDN)
                                                        : mpfr_sub(out.get(), left.get(), right.get(), MPFR_RNDN);
        }
        case StepOperation::Multiply:
            out.SetPrecision(130);
            return mpfr_mul(out.get(), left.get(), right.get(), MPFR_RNDN);
        case StepOperation::Divide:
            out.SetPrecision(320);
            return mpfr_div(out.get(), left.get(), right.get(), MPFR_RNDN);
        case StepOperation::Sqrt: out.SetPrecision(320); return mpfr_sqrt(out.get(), left.get(), MPFR_RNDN);
        case StepOperation::Store: out.SetPrecision(64); return mpfr_set(out.get(), left.get(), MPFR_RNDN);
    }
    return 0;
}

}  // namespace

std::optional<UlpError> ErrorInUlps(const ObservedStep& step) {
    if (!step.result.IsFinite() || step.failure != StepFailure::None) return std::nullopt;
    const WideExponents wide;
    const Big result(step.result);
    Big exact;
    if (ExactOutcome(step, exact) == 0 && mpfr_equal_p(exact.get(), result.get())) return UlpError{};
    // (result − exact) / ulp, the difference itself exact.
    Big difference;
    difference.SetPrecision(std::max<long>(mpfr_get_prec(exact.get()), 64) + 70);
    mpfr_sub(difference.get(), result.get(), exact.get(), MPFR_RNDN);
    mpfr_mul_2si(difference.get(), difference.get(), -UlpExponent(step.result, FormatOf(step)), MPFR_RNDN);
    const DecimalDigits decimal = SignificantDigits(difference.get(), kUlpDigits);
    const std::int32_t magnitude = std::stoi(decimal.digits);
    return UlpError{decimal.negative ? -magnitude : magnitude,
                    decimal.exponent - static_cast<long>(decimal.digits.size()) + 1};
}

std::string UlpErrorText(const UlpError& error) {
    if (error.Exact()) return "0";
    DecimalDigits decimal{error.Negative(), std::to_string(std::abs(error.significand)), 0};
    decimal.exponent = error.exponent + static_cast<long>(decimal.digits.size()) - 1;
    return PositionalText(decimal, kUlpDigits, 'e');
}

std::u16string AbsoluteErrorText(const UlpError& error, Extended result, Format format,
                                 const TFormatSettings& settings) {
    if (error.Exact()) return u"0";
    const WideExponents wide;
    // significand × 10^exponent × 2^ulp, to far more bits than two digits need.
    Big absolute, scale;
    absolute.SetPrecision(128);
    scale.SetPrecision(128);
    // 10^|exponent| by squaring: exp10 would bring MPFR's exponential into the page.
    mpfr_ui_pow_ui(scale.get(), 10, static_cast<unsigned long>(std::labs(error.exponent)), MPFR_RNDN);
    mpfr_set_si(absolute.get(), error.significand, MPFR_RNDN);
    if (error.exponent < 0) mpfr_div(absolute.get(), absolute.get(), scale.get(), MPFR_RNDN);
    else mpfr_mul(absolute.get(), absolute.get(), scale.get(), MPFR_RNDN);
    mpfr_mul_2si(absolute.get(), absolute.get(), UlpExponent(result, format), MPFR_RNDN);
    const std::string text = PositionalText(absolute.get(), 2, kUlpDigits, 'E');
    std::u16string out(text.begin(), text.end());
    std::replace(out.begin(), out.end(), u'.', settings.DecimalSeparator);
    return out;
}

int CancelledBits(const ObservedStep& step) {
    if (step.operation != StepOperation::Add && step.operation != StepOperation::Subtract) return 0;
    if (step.left.IsZero() || step.right.IsZero() || !step.left.IsFinite() || !step.right.IsFinite() ||
        !step.result.IsFinite())
        return 0;
    if (step.result.IsZero()) return 64;
    const int top = std::max(BinaryExponent(step.left), BinaryExponent(step.right));
    return std::max(0, top - BinaryExponent(step.result));
}

std::u16string DecimalText(Extended value, Format format, const TFormatSettings& settings) {
    if (value.IsNaN()) return u"NAN";
    if (value.IsInfinity()) return value.SignBit() ? u"-INF" : u"INF";
    if (value.IsZero()) return value.SignBit() ? u"-0" : u"0";
    const WideExponents wide;
    const std::string text = PositionalText(Big(value).get(), format == Format::Double ? 17 : 21, 21, 'E');
    std::u16string out(text.begin(), text.end());
    std::replace(out.begin(), out.end(), u'.', settings.DecimalSeparator);
    return out;
}

}  // namespace kvadrat::lab
