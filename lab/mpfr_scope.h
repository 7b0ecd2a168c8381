// SPDX-License-Identifier: GPL-3.0-or-later
// MPFR numbers of any precision for the lab's exact measures. The core keeps
// MPFR's exponent range at the extended format's in its thread; the lab
// widens it only inside a WideExponents scope and must not run the core's
// arithmetic there.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <string>

#include "solver/extended.h"

namespace kvadrat::lab {

// floor(log2 |x|) of a finite nonzero value, subnormals included.
int BinaryExponent(Extended x);

class WideExponents {
public:
    WideExponents();
    ~WideExponents();
    WideExponents(const WideExponents&) = delete;
    WideExponents& operator=(const WideExponents&) = delete;

private:
    mpfr_exp_t emin_, emax_;
};

class Big {
public:
    Big() { mpfr_init2(x_, 64); }
    // Exactly.
    explicit Big(Extended value);
    explicit Big(double value) {
        mpfr_init2(x_, 64);
        mpfr_set_d(x_, value, MPFR_RNDN);
    }
    ~Big() { mpfr_clear(x_); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;

    void SetPrecision(long bits) { mpfr_set_prec(x_, bits); }
    mpfr_ptr get() { return x_; }
    mpfr_srcptr get() const { return x_; }

private:
    mpfr_t x_;
};

// Rounded to the nearest extended (64 bits; callers keep within its normal
// range).
Extended ToExtended(mpfr_srcptr x);

// A finite nonzero number to digits significant decimal digits, trailing
// zeros dropped: d.ddd × 10^exponent, the first digit nonzero.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};
DecimalDigits SignificantDigits(mpfr_srcptr x, int digits);

// The digits with a decimal point: positional for an exponent from −5 up to
// fixed_below, else with exponent_letter ("-0.25", "12", "3.5e-4790").
std::string PositionalText(const DecimalDigits& decimal, long fixed_below, char exponent_letter);
// digits significant digits of a finite nonzero number, laid out so.
std::string PositionalText(mpfr_srcptr x, int digits, long fixed_below, char exponent_letter);

}  // namespace kvadrat::lab
