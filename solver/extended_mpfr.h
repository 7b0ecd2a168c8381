// SPDX-License-Identifier: GPL-3.0-or-later
// The one bridge between the 80-bit image and MPFR: the format in MPFR's
// terms and the conversions both ways, for the core's arithmetic at 64 bits
// and the lab's exact measures at any precision.
//
// MPFR's exponent range is state of each thread, and it decides where a
// result overflows and which results are subnormal. Every change of it is an
// ExponentRange scope. The core keeps the extended format's in every thread
// it computes in (UseExtendedRange, before each rounding), so that MPFR
// overflows and subnormalizes where the unit does. The lab widens it only
// inside a scope of ExponentRange::Widest(), to hold exact values of any
// size, and runs none of the core's arithmetic there; inside that, a scope
// of a format's range rounds to the format.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <bit>
#include <cstdint>

#include "extended.h"

namespace kvadrat {

// The unit's format in MPFR's terms, where a number is 0.1b…b × 2^e: a 64-bit
// significand; the smallest subnormal, 2^−16445, has e = −16444; the largest
// finite value lies just below 2^16384.
inline constexpr mpfr_prec_t kExtendedPrecision = 64;
inline constexpr mpfr_exp_t kExtendedEmin = -16444;
inline constexpr mpfr_exp_t kExtendedEmax = 16384;
// 1.0 has the biased exponent 16383. A normal image with biased exponent E
// has e = E − 16382; the subnormals (E = 0) share the scale of E = 1.
inline constexpr int kExtendedBias = 16383;
inline constexpr int kExponentOffset = kExtendedBias - 1;
inline constexpr mpfr_exp_t kSubnormalExp = 1 - kExponentOffset;

// What the unit gives for an invalid operation, and what every NaN of MPFR's
// comes back as: the negative quiet NaN.
inline constexpr Extended kIndefinite = Extended::FromImage(0xFFFF, 0xC000'0000'0000'0000);

// floor(log2 |x|) of a finite nonzero value, subnormals included.
constexpr int BinaryExponent(Extended x) {
    // A subnormal is its significand × 2^(1 − 16383 − 63).
    if (x.BiasedExponent() == 0) return 63 - std::countl_zero(x.Significand()) + (1 - kExtendedBias - 63);
    return x.BiasedExponent() - kExtendedBias;
}

// An MPFR number of 64 bits whose limbs live inside it, so that no operation
// allocates: the core's operands and results, and the one way between an
// image and MPFR. It points into itself and therefore stays where it was made.
class ExtendedNumber {
public:
    ExtendedNumber() { mpfr_custom_init_set(x_, MPFR_ZERO_KIND, 0, kExtendedPrecision, limbs_); }

    explicit ExtendedNumber(Extended v) {
        const int sign = v.SignBit() ? -1 : 1;
        std::uint64_t significand = v.Significand();
        if (!v.IsFinite()) {
            mpfr_custom_init_set(x_, v.IsNaN() ? MPFR_NAN_KIND : sign * MPFR_INF_KIND, 0, kExtendedPrecision, limbs_);
            return;
        }
        if (significand == 0) {
            mpfr_custom_init_set(x_, sign * MPFR_ZERO_KIND, 0, kExtendedPrecision, limbs_);
            return;
        }
        const int biased = v.BiasedExponent();
        const int shift = std::countl_zero(significand);
        significand <<= shift;
        const mpfr_exp_t e = (biased == 0 ? kSubnormalExp : biased - kExponentOffset) - shift;
        SetLimbs(significand);
        mpfr_custom_init_set(x_, sign * MPFR_REGULAR_KIND, e, kExtendedPrecision, limbs_);
    }

    ExtendedNumber(const ExtendedNumber&) = delete;
    ExtendedNumber& operator=(const ExtendedNumber&) = delete;

    mpfr_ptr get() { return x_; }

    // The image of a value within the format's range; a subnormal one must
    // have been rounded to the bits the format keeps for it.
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
    static constexpr int kLimbs = 64 / GMP_NUMB_BITS;
    static_assert(GMP_NAIL_BITS == 0 && kLimbs * GMP_NUMB_BITS == 64, "64 bits must fill whole limbs");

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

// value exactly, into x of 64 bits or more.
void SetExtended(mpfr_ptr x, Extended value);
// x, of any precision, rounded to the nearest extended, ties to even (64
// bits; callers keep within its normal range).
Extended ToExtended(mpfr_srcptr x);

// MPFR's exponent range from emin to emax (in MPFR's terms, as above) while
// the scope lives, then the range before: the one way the program changes it.
class ExponentRange {
public:
    ExponentRange(mpfr_exp_t emin, mpfr_exp_t emax);
    ~ExponentRange();
    ExponentRange(const ExponentRange&) = delete;
    ExponentRange& operator=(const ExponentRange&) = delete;

    // The widest range MPFR has.
    static ExponentRange Widest();

private:
    mpfr_exp_t emin_, emax_;
};

// The extended format's exponent range, for the rest of the thread: a scope
// that ends with it, set up at the first call; its guard costs less than
// asking MPFR at every operation.
inline void UseExtendedRange() { thread_local const ExponentRange extended(kExtendedEmin, kExtendedEmax); }

}  // namespace kvadrat
