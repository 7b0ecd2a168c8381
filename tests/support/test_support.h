// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the core's tests: bit-exact extended values, a correctly
// rounding reference reader, and readable UTF-16 in failure output.
#pragma once

#include <gtest/gtest.h>

#include <stdint.h>  // before mpfr.h, for its intmax_t functions

#include <mpfr.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "solver/extended.h"
#include "solver/utf.h"

namespace kvadrat {

// gtest prints extended values by their images.
inline void PrintTo(Extended x, std::ostream* out) { *out << ToH80(x); }

namespace testing {

inline std::string Show(std::u16string_view text) { return "\"" + Utf16ToUtf8(text) + "\""; }

// Bit-exact comparison: the sign of zero and every significand bit count.
#define EXPECT_SAME_EXTENDED(actual, expected) EXPECT_EQ(::kvadrat::ToH80(actual), ::kvadrat::ToH80(expected))

// A value from its 20-digit image, as ToH80 writes it.
inline Extended H80(std::string_view hex) {
    Extended x;
    if (!FromH80(hex, x)) ADD_FAILURE() << "not an 80-bit image: " << hex;
    return x;
}

// Exactly m·2^e, for m·2^e within the range: subnormal results keep their bits.
inline Extended Scaled(std::uint64_t m, int e) {
    if (m == 0) return {};
    const int shift = std::countl_zero(m);
    m <<= shift;
    int biased = e - shift + 63 + 16383;
    if (biased <= 0) {
        EXPECT_EQ(m & ((std::uint64_t{2} << -biased) - 1), 0u) << "not exact as an extended subnormal";
        m >>= 1 - biased;
        biased = 0;
    }
    EXPECT_LT(biased, 0x7FFF) << "beyond the extended range";
    return Extended::FromImage(static_cast<std::uint16_t>(biased), m);
}

// The decimal text correctly rounded to extended, subnormals included: MPFR's
// own reader at the unit's precision and exponent range.
inline Extended ReferenceDecimal(const std::string& text) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    mpfr_t x;
    mpfr_init2(x, 64);
    const int ternary = mpfr_strtofr(x, text.c_str(), nullptr, 10, MPFR_RNDN);
    mpfr_subnormalize(x, ternary, MPFR_RNDN);
    Extended result;
    if (mpfr_nan_p(x)) {
        ADD_FAILURE() << "not a number: " << text;
    } else if (mpfr_inf_p(x)) {
        result = Extended::Infinity(mpfr_signbit(x) != 0);
    } else if (!mpfr_zero_p(x)) {
        // x = 0.1b…b·2^e; its 64 bits as an integer, exactly.
        const mpfr_exp_t e = mpfr_get_exp(x);
        mpfr_mul_2si(x, x, 64 - e, MPFR_RNDN);
        const bool negative = mpfr_signbit(x) != 0;
        mpfr_abs(x, x, MPFR_RNDN);
        result = Scaled(mpfr_get_uj(x, MPFR_RNDN), static_cast<int>(e - 64));
        if (negative) result = -result;
    } else if (mpfr_signbit(x)) {
        result = -Extended();
    }
    mpfr_clear(x);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return result;
}

}  // namespace testing
}  // namespace kvadrat
