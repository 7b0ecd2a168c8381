// SPDX-License-Identifier: GPL-3.0-or-later
#include "extended.h"

#include <gmp.h>
#include <mpfr.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
#include <fpu_control.h>
#endif

#include "extended_mpfr.h"
#include "failures.h"
#include "step_observer.h"

namespace kvadrat {
namespace {

// Computes in extended precision through MPFR: operands become ExtendedNumbers, one operation
// rounds to nearest, and the result turns back into an Extended. The Rounded functions stop there,
// while the operators, Sqrt and Store also classify the outcome, report it to the thread's
// observer and only then throw. The remaining functions convert between extended values, doubles,
// integers and hex images.
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

std::uint64_t BitsOf(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Rounds a subnormal result again, to the bits the unit keeps for it; normal
// results, by far the most, skip the call.
void Subnormalize(ExtendedNumber& result, int ternary) {
    // Zeros, infinities and NaNs have no meaningful MPFR exponent, so the regular test must come
    // first. The ternary value says which way the first rounding went, which lets the second avoid
    // a double-rounding error.
    if (mpfr_regular_p(result.get()) && mpfr_get_exp(result.get()) < kSubnormalExp) {
        mpfr_subnormalize(result.get(), ternary, MPFR_RNDN);
    }
}

using BinaryOp = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// One rounding, to the precision the result's magnitude allows: subnormal
// results keep fewer bits, as on the unit.
template <BinaryOp op>
Extended Rounded(Extended a, Extended b) {
    UseExtendedRange();
    ExtendedNumber x(a), y(b), result;
    Subnormalize(result, op(result.get(), x.get(), y.get(), MPFR_RNDN));
    return result.ToExtended();
}

// Overflow: a finite computation gave an infinity. Invalid: a NaN came out.
StepFailure FailureOf(Extended result, Extended a, Extended b) {
    // NaN is tested first, so a NaN operand also counts as invalid here. Infinity + 1 is no
    // failure, since an operand was already infinite.
    if (result.IsNaN()) return StepFailure::InvalidOp;
    if (result.IsInfinity() && a.IsFinite() && b.IsFinite()) return StepFailure::Overflow;
    return StepFailure::None;
}

// Every checked operation and store tells this thread's observer, if one
// watches, before it raises the step's failure. The step is built only then,
// so that an unwatched one tests a pointer and nothing more.
template <class MakeStep>
void Report(MakeStep step) {
    if (detail::step_observer != nullptr) [[unlikely]]
        detail::step_observer->Observe(step());
}

// Call only with a real failure: None would fall to the default and be thrown as EOverflow.
[[noreturn]] void Raise(StepFailure failure) {
    switch (failure) {
        case StepFailure::InvalidOp: throw EInvalidOp();
        case StepFailure::ZeroDivide: throw EZeroDivide();
        default: break;
    }
    throw EOverflow();
}

Extended Checked(StepOperation operation, Extended result, Extended a, Extended b) {
    const StepFailure failure = FailureOf(result, a, b);
    Report([&] { return ObservedStep{operation, a, b, result, failure}; });
    if (failure != StepFailure::None) Raise(failure);
    return result;
}

}  // namespace

namespace detail {
// Null in each new thread, so an observer sees only the operations of the thread that set it.
thread_local StepObserver* step_observer = nullptr;
}

// Widening is exact: the 52 fraction bits move up 11 places to sit just below the explicit integer
// bit, and the exponent is rebiased. For the smallest subnormal the fraction is 1 and shift 63,
// giving exponent -1074 and a significand of just the top bit.
Extended::Extended(double value) {
    const std::uint64_t bits = BitsOf(value);
    const auto sign = static_cast<std::uint16_t>((bits >> 48) & 0x8000);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & 0x000F'FFFF'FFFF'FFFF;
    if (biased == 0x7FF) {
        *this = FromImage(sign | 0x7FFF, kIntegerBit | fraction << 11);
    } else if (biased != 0) {
        *this =
            FromImage(static_cast<std::uint16_t>(sign | (biased - 1023 + kExtendedBias)), kIntegerBit | fraction << 11);
    } else if (fraction != 0) {
        // A subnormal double is fraction × 2^−1074, normal in extended.
        const int shift = std::countl_zero(fraction);
        *this = FromImage(static_cast<std::uint16_t>(sign | (-1074 + 63 - shift + kExtendedBias)), fraction << shift);
    } else {
        *this = FromImage(sign, 0);
    }
}

Extended Extended::FromUnsigned(std::uint64_t n) {
    // Zero has no leading one to move to the top, and its shift of 64 would be undefined. For 5
    // the shift is 61, so the exponent is 2 and the significand 5 << 61.
    if (n == 0) return {};
    const int shift = std::countl_zero(n);
    return FromImage(static_cast<std::uint16_t>(63 - shift + kExtendedBias), n << shift);
}

std::partial_ordering operator<=>(Extended a, Extended b) {
    if (a.IsNaN() || b.IsNaN()) return std::partial_ordering::unordered;
    // Zeros of opposite sign are equal, so this must precede the sign test.
    if (a.IsZero() && b.IsZero()) return std::partial_ordering::equivalent;
    if (a.SignBit() != b.SignBit()) return a.SignBit() ? std::partial_ordering::less : std::partial_ordering::greater;
    // Images of the same sign sort by magnitude: exponent, then significand.
    const auto magnitude = (a.BiasedExponent() <=> b.BiasedExponent()) != 0 ? a.BiasedExponent() <=> b.BiasedExponent()
                                                                            : a.Significand() <=> b.Significand();
    // Between negatives the larger magnitude is the smaller number: for -3 and -2 the magnitude
    // compares greater, and 0 <=> turns that into less.
    return a.SignBit() ? 0 <=> magnitude : magnitude;
}

Extended RoundedSum(Extended a, Extended b) { return Rounded<mpfr_add>(a, b); }
Extended RoundedProduct(Extended a, Extended b) { return Rounded<mpfr_mul>(a, b); }
Extended RoundedQuotient(Extended a, Extended b) { return Rounded<mpfr_div>(a, b); }

Extended operator+(Extended a, Extended b) { return Checked(StepOperation::Add, RoundedSum(a, b), a, b); }
// Negating b is exact, so the difference is still rounded once; the observer gets b with its own
// sign.
Extended operator-(Extended a, Extended b) { return Checked(StepOperation::Subtract, RoundedSum(a, -b), a, b); }
Extended operator*(Extended a, Extended b) { return Checked(StepOperation::Multiply, RoundedProduct(a, b), a, b); }

Extended operator/(Extended a, Extended b) {
    // Caught before Checked, which would take the infinity from 1 / 0 for an overflow. 0 / 0 is
    // invalid instead.
    if (b.IsZero() && a.IsFinite()) {
        // An infinity divided by zero is an infinity, without a fault.
        const StepFailure failure = a.IsZero() ? StepFailure::InvalidOp : StepFailure::ZeroDivide;
        Report([&] { return ObservedStep{StepOperation::Divide, a, b, RoundedQuotient(a, b), failure}; });
        Raise(failure);
    }
    return Checked(StepOperation::Divide, RoundedQuotient(a, b), a, b);
}

// Ties go to the even integer: 2.5 gives 2 and 3.5 gives 4. Nothing is reported or raised.
Extended RoundToInteger(Extended x) {
    UseExtendedRange();
    ExtendedNumber value(x), result;
    mpfr_rint(result.get(), value.get(), MPFR_RNDN);
    return result.ToExtended();
}

// Needs zero or a magnitude from 1 to below 2^64, which keeps the shift within 0 to 63. The sign
// is ignored and fraction bits drop off. For 5 the exponent is 2, so the significand moves down 61
// places.
std::uint64_t WholeToUnsigned(Extended x) {
    if (x.IsZero()) return 0;
    return x.Significand() >> (63 - (x.BiasedExponent() - kExtendedBias));
}

double ToDouble(Extended x) {
    UseExtendedRange();
    ExtendedNumber value(x);
    return mpfr_get_d(value.get(), MPFR_RNDN);
}

// Unlike the binary operators, a NaN operand is no failure here. Negative zero isn't one either
// and goes to MPFR, which returns it unchanged.
Extended Sqrt(Extended x) {
    Extended root = x;
    StepFailure failure = StepFailure::None;
    if (x.IsNaN()) {
        // A NaN goes through quietly.
    } else if (x.SignBit() && !x.IsZero()) {
        root = kIndefinite;
        failure = StepFailure::InvalidOp;
    } else {
        UseExtendedRange();
        ExtendedNumber value(x), result;
        Subnormalize(result, mpfr_sqrt(result.get(), value.get(), MPFR_RNDN));
        root = result.ToExtended();
    }
    Report([&] { return ObservedStep{StepOperation::Sqrt, x, {}, root, failure}; });
    if (failure != StepFailure::None) Raise(failure);
    return root;
}

void Store(double& target, Extended x) {
    const double rounded = ToDouble(x);
    // Only a finite value too large for a double fails. An infinity is stored as it is, and a
    // value too small becomes zero without a failure.
    const StepFailure failure = std::isinf(rounded) && x.IsFinite() ? StepFailure::Overflow : StepFailure::None;
    Report([&] { return ObservedStep{StepOperation::Store, x, {}, Extended(rounded), failure}; });
    if (failure != StepFailure::None) Raise(failure);
    // Assigned last, so a store that throws leaves the target's old value.
    target = rounded;
}

void PrepareFloatingPoint() {
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
    // Sets the x87 unit to 64-bit significands and rounding to nearest, with every exception
    // masked so that a fault yields a value instead of a signal. On other platforms the function
    // does nothing.
    fpu_control_t word = _FPU_EXTENDED | _FPU_RC_NEAREST | _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM |
                         _FPU_MASK_UM | _FPU_MASK_PM;
    _FPU_SETCW(word);
#endif
}

std::string ToH80(Extended x) {
    // Four digits of sign and exponent, sixteen of significand and the terminating zero.
    char out[21];
    std::snprintf(out, sizeof out, "%04x%016llx", static_cast<unsigned>(x.SignExponent()),
                  static_cast<unsigned long long>(x.Significand()));
    return out;
}

bool FromH80(std::string_view hex, Extended& out) {
    if (hex.size() != 20) return false;
    std::uint16_t sign_exponent = 0;
    std::uint64_t significand = 0;
    const char* middle = hex.data() + 4;
    const char* end = hex.data() + hex.size();
    const auto head = std::from_chars(hex.data(), middle, sign_exponent, 16);
    const auto tail = std::from_chars(middle, end, significand, 16);
    // Both halves must be used up to their last character, since from_chars stops quietly at the
    // first non-digit. On failure out keeps its value.
    if (head.ec != std::errc() || head.ptr != middle || tail.ec != std::errc() || tail.ptr != end) return false;
    out = Extended::FromImage(sign_exponent, significand);
    return true;
}

// Writes the raw bits, so 1.0 gives 3ff0000000000000.
std::string ToH64(double x) {
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(BitsOf(x)));
    return out;
}

}  // namespace kvadrat
