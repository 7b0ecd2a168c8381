// SPDX-License-Identifier: GPL-3.0-or-later
// MPFR numbers of any precision for the lab's exact measures, computed inside
// a WideExponents scope (solver/extended_mpfr.h, with the conversions).
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <string>

#include "lab/numbers/number.h"
#include "solver/extended.h"
#include "solver/extended_mpfr.h"

namespace kvadrat::lab {

// x exactly where it has 128 bits or fewer, else rounded to 128 bits.
Number NumberOf(mpfr_srcptr x);
// value exactly, into x of at least value.SignificantBits() bits.
void SetNumber(mpfr_ptr x, const Number& value);
// x rounded once to format, exponent range and subnormals included: an
// infinity beyond its largest value (for a finite x: overflow). Called inside
// a WideExponents scope; leaves it as it was.
Number RoundToFormat(mpfr_srcptr x, Format format);

class Big {
public:
    Big() { mpfr_init2(x_, kExtendedPrecision); }
    // Exactly.
    explicit Big(Extended value) {
        mpfr_init2(x_, kExtendedPrecision);
        SetExtended(x_, value);
    }
    explicit Big(double value) {
        mpfr_init2(x_, kExtendedPrecision);
        mpfr_set_d(x_, value, MPFR_RNDN);
    }
    explicit Big(const Number& value) {
        mpfr_init2(x_, std::max<mpfr_prec_t>(kExtendedPrecision, value.SignificantBits()));
        SetNumber(x_, value);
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
