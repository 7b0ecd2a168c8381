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

#include "failures.h"
#include "step_observer.h"

namespace kvadrat {
namespace {

// The unit's format in MPFR's terms, where a number is 0.1b…b × 2^e: a 64-bit
// significand; the smallest subnormal, 2^−16445, has e = −16444; the largest
// finite value lies just below 2^16384.
constexpr mpfr_prec_t kPrecision = 64;
constexpr mpfr_exp_t kEmin = -16444;
constexpr mpfr_exp_t kEmax = 16384;
// A normal image with biased exponent E has e = E − 16382; the subnormals
// (E = 0) share the scale of E = 1.
constexpr int kExponentOffset = 16382;
constexpr mpfr_exp_t kSubnormalExp = 1 - kExponentOffset;
constexpr int kExtendedBias = 16383;

constexpr int kLimbs = 64 / GMP_NUMB_BITS;
static_assert(GMP_NAIL_BITS == 0 && kLimbs * GMP_NUMB_BITS == 64, "64 bits must fill whole limbs");

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

std::uint64_t BitsOf(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}
// What the unit gives for an invalid operation: the negative quiet NaN.
constexpr Extended kIndefinite = Extended::FromImage(0xFFFF, 0xC000'0000'0000'0000);

// The exponent range is MPFR's per-thread state. The core sets it once in
// each thread it computes in and is the only user of MPFR in the program; a
// flag of its own costs less than asking MPFR at every operation.
void UseExtendedRange() {
    thread_local bool set = false;
    if (set) return;
    mpfr_set_emin(kEmin);
    mpfr_set_emax(kEmax);
    set = true;
}

// An MPFR number of 64 bits whose limbs live inside it, so that no operation
// allocates. It points into itself and therefore stays where it was made.
class Number {
public:
    Number() { mpfr_custom_init_set(x_, MPFR_ZERO_KIND, 0, kPrecision, limbs_); }

    explicit Number(Extended v) {
        const int sign = v.SignBit() ? -1 : 1;
        std::uint64_t significand = v.Significand();
        if (!v.IsFinite()) {
            mpfr_custom_init_set(x_, v.IsNaN() ? MPFR_NAN_KIND : sign * MPFR_INF_KIND, 0, kPrecision, limbs_);
            return;
        }
        if (significand == 0) {
            mpfr_custom_init_set(x_, sign * MPFR_ZERO_KIND, 0, kPrecision, limbs_);
            return;
        }
        const int biased = v.BiasedExponent();
        const int shift = std::countl_zero(significand);
        significand <<= shift;
        const mpfr_exp_t e = (biased == 0 ? kSubnormalExp : biased - kExponentOffset) - shift;
        SetLimbs(significand);
        mpfr_custom_init_set(x_, sign * MPFR_REGULAR_KIND, e, kPrecision, limbs_);
    }

    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;

    mpfr_ptr get() { return x_; }

    Extended ToExtended() const {
        const int kind = mpfr_custom_get_kind(x_);
        const bool negative = kind < 0;
        const std::uint16_t sign = negative ? 0x8000 : 0;
        switch (negative ? -kind : kind) {
            case MPFR_NAN_KIND: return kIndefinite;
            case MPFR_INF_KIND: return Extended::Infinity(negative);
            case MPFR_ZERO_KIND: return Extended::FromImage(sign, 0);
            default: break;
        }
        const mpfr_exp_t e = mpfr_custom_get_exp(x_);
        std::uint64_t significand = Limbs();
        if (e >= kSubnormalExp) {
            return Extended::FromImage(static_cast<std::uint16_t>(sign | (e + kExponentOffset)), significand);
        }
        // Subnormalized already: the bits shifted out are zeros.
        significand >>= kSubnormalExp - e;
        return Extended::FromImage(sign, significand);
    }

private:
    void SetLimbs(std::uint64_t significand) {
        for (int k = 0; k < kLimbs; ++k) limbs_[k] = static_cast<mp_limb_t>(significand >> (k * GMP_NUMB_BITS));
    }
    std::uint64_t Limbs() const {
        std::uint64_t significand = 0;
        for (int k = 0; k < kLimbs; ++k) significand |= static_cast<std::uint64_t>(limbs_[k]) << (k * GMP_NUMB_BITS);
        return significand;
    }

    mp_limb_t limbs_[kLimbs];
    mpfr_t x_;
};

// Rounds a subnormal result again, to the bits the unit keeps for it; normal
// results, by far the most, skip the call.
void Subnormalize(Number& result, int ternary) {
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
    Number x(a), y(b), result;
    Subnormalize(result, op(result.get(), x.get(), y.get(), MPFR_RNDN));
    return result.ToExtended();
}

// Overflow: a finite computation gave an infinity. Invalid: a NaN came out.
StepFailure FailureOf(Extended result, Extended a, Extended b) {
    if (result.IsNaN()) return StepFailure::InvalidOp;
    if (result.IsInfinity() && a.IsFinite() && b.IsFinite()) return StepFailure::Overflow;
    return StepFailure::None;
}

void Notify(const ObservedStep& step) { detail::step_observer->Observe(step); }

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
    if (detail::step_observer != nullptr) [[unlikely]]
        Notify({operation, a, b, result, failure});
    if (failure != StepFailure::None) Raise(failure);
    return result;
}

}  // namespace

namespace detail {
thread_local StepObserver* step_observer = nullptr;
}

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
    if (n == 0) return {};
    const int shift = std::countl_zero(n);
    return FromImage(static_cast<std::uint16_t>(63 - shift + kExtendedBias), n << shift);
}

std::partial_ordering operator<=>(Extended a, Extended b) {
    if (a.IsNaN() || b.IsNaN()) return std::partial_ordering::unordered;
    if (a.IsZero() && b.IsZero()) return std::partial_ordering::equivalent;
    if (a.SignBit() != b.SignBit()) return a.SignBit() ? std::partial_ordering::less : std::partial_ordering::greater;
    // Images of the same sign sort by magnitude: exponent, then significand.
    const auto magnitude = (a.BiasedExponent() <=> b.BiasedExponent()) != 0 ? a.BiasedExponent() <=> b.BiasedExponent()
                                                                            : a.Significand() <=> b.Significand();
    return a.SignBit() ? 0 <=> magnitude : magnitude;
}

Extended RoundedSum(Extended a, Extended b) { return Rounded<mpfr_add>(a, b); }
Extended RoundedProduct(Extended a, Extended b) { return Rounded<mpfr_mul>(a, b); }
Extended RoundedQuotient(Extended a, Extended b) { return Rounded<mpfr_div>(a, b); }

Extended operator+(Extended a, Extended b) { return Checked(StepOperation::Add, RoundedSum(a, b), a, b); }
Extended operator-(Extended a, Extended b) { return Checked(StepOperation::Subtract, RoundedSum(a, -b), a, b); }
Extended operator*(Extended a, Extended b) { return Checked(StepOperation::Multiply, RoundedProduct(a, b), a, b); }

Extended operator/(Extended a, Extended b) {
    if (b.IsZero() && a.IsFinite()) {
        // An infinity divided by zero is an infinity, without a fault.
        const StepFailure failure = a.IsZero() ? StepFailure::InvalidOp : StepFailure::ZeroDivide;
        if (detail::step_observer != nullptr) [[unlikely]]
            Notify({StepOperation::Divide, a, b, RoundedQuotient(a, b), failure});
        Raise(failure);
    }
    return Checked(StepOperation::Divide, RoundedQuotient(a, b), a, b);
}

Extended RoundToInteger(Extended x) {
    UseExtendedRange();
    Number value(x), result;
    mpfr_rint(result.get(), value.get(), MPFR_RNDN);
    return result.ToExtended();
}

std::uint64_t WholeToUnsigned(Extended x) {
    if (x.IsZero()) return 0;
    return x.Significand() >> (63 - (x.BiasedExponent() - kExtendedBias));
}

double ToDouble(Extended x) {
    UseExtendedRange();
    Number value(x);
    return mpfr_get_d(value.get(), MPFR_RNDN);
}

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
        Number value(x), result;
        Subnormalize(result, mpfr_sqrt(result.get(), value.get(), MPFR_RNDN));
        root = result.ToExtended();
    }
    if (detail::step_observer != nullptr) [[unlikely]]
        Notify({StepOperation::Sqrt, x, {}, root, failure});
    if (failure != StepFailure::None) Raise(failure);
    return root;
}

void Store(double& target, Extended x) {
    const double rounded = ToDouble(x);
    const StepFailure failure = std::isinf(rounded) && x.IsFinite() ? StepFailure::Overflow : StepFailure::None;
    if (detail::step_observer != nullptr) [[unlikely]]
        Notify({StepOperation::Store, x, {}, Extended(rounded), failure});
    if (failure != StepFailure::None) Raise(failure);
    target = rounded;
}

void PrepareFloatingPoint() {
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
    fpu_control_t word = _FPU_EXTENDED | _FPU_RC_NEAREST | _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM |
                         _FPU_MASK_UM | _FPU_MASK_PM;
    _FPU_SETCW(word);
#endif
}

std::string ToH80(Extended x) {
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
    if (head.ec != std::errc() || head.ptr != middle || tail.ec != std::errc() || tail.ptr != end) return false;
    out = Extended::FromImage(sign_exponent, significand);
    return true;
}

std::string ToH64(double x) {
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(BitsOf(x)));
    return out;
}

}  // namespace kvadrat
