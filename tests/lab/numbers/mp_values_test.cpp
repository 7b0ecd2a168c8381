// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's owners of MPFR and GMP values and the bridge between them and
// its numbers.
#include "lab/numbers/mp_values.h"

#include <gtest/gtest.h>

#include <utility>

#include "lab/numbers/mpfr_bridge.h"
#include "solver/extended_mpfr.h"

namespace kvadrat::lab {
namespace {

Rational Fraction(long numerator, long denominator) { return Rational(numerator) / Rational(denominator); }

// A text's parts as the reader gives them, exactly: digits × 10^exponent.
TEST(RationalTest, OfDecimalParts) {
    const struct {
        DecimalParts parts;
        Rational value;
    } cases[] = {
        {{true, "125", -2, 10}, Fraction(-5, 4)},
        {{false, "00012", 0, 5}, Rational(12)},
        {{false, "25", -4, 6}, Fraction(25, 10000)},
        {{false, "7", 3, 3}, Rational(7000)},
        {{true, "1250", 1, 8}, Rational(-12500)},
        // A separator alone, and a zero with its sign: zero.
        {{false, "", 5, 1}, Rational(0)},
        {{true, "0", 0, 2}, Rational(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parts.digits + "E" + std::to_string(c.parts.exponent));
        EXPECT_TRUE(Rational::Of(c.parts) == c.value);
    }
    EXPECT_EQ(Rational::Of(DecimalParts{true, "0", 0, 2}).Sign(), 0);
}

TEST(RationalTest, IntegersAndRounding) {
    const struct {
        Rational x;
        long floor, ceiling;
    } cases[] = {{Fraction(5, 2), 2, 3}, {Fraction(-5, 2), -3, -2}, {Rational(3), 3, 3}, {Fraction(-1, 3), -1, 0}};
    for (const auto& c : cases) {
        EXPECT_TRUE(c.x.Floor() == Rational(c.floor));
        EXPECT_TRUE(c.x.Ceiling() == Rational(c.ceiling));
        EXPECT_EQ(c.x.Floor().IntegerToDouble(), static_cast<double>(c.floor));
    }
    // Exactly from a double and from an extended value, back to the nearest.
    EXPECT_TRUE(Rational::Of(0.1) == Rational::Of(Number(0.1)));
    const Extended third = Extended(1.0) / Extended(3.0);
    EXPECT_EQ(ToH80(Rational::Of(third).Rounded()), ToH80(third));
    EXPECT_EQ(ToH80(Fraction(1, 3).Rounded()), ToH80(third));
    EXPECT_TRUE(Rational::Pow10(-3) == Fraction(1, 1000));
    EXPECT_TRUE((-Fraction(1, 3)).Abs() == Fraction(1, 3));
}

// A copy and a move keep the precision and the value.
TEST(BigTest, CopiesAndMovesKeepPrecisionAndValue) {
    Big x;
    EXPECT_EQ(mpfr_get_prec(x.get()), kExtendedPrecision);
    x.SetPrecision(200);
    mpfr_set_ui(x.get(), 3, MPFR_RNDN);
    mpfr_div_ui(x.get(), x.get(), 7, MPFR_RNDN);
    const Big copy(x);
    EXPECT_EQ(mpfr_get_prec(copy.get()), 200);
    EXPECT_TRUE(mpfr_equal_p(copy.get(), x.get()));
    Big moved(std::move(x));
    EXPECT_EQ(mpfr_get_prec(moved.get()), 200);
    EXPECT_TRUE(mpfr_equal_p(moved.get(), copy.get()));
    Big assigned;
    assigned = copy;
    EXPECT_EQ(mpfr_get_prec(assigned.get()), 200);
    EXPECT_TRUE(mpfr_equal_p(assigned.get(), copy.get()));
}

// 128 bits there and back; rounding to a format in the format's range,
// whatever range it is called in, and leaving that one as it was.
TEST(MpfrBridgeTest, NumbersThereAndBackAndRoundedToAFormat) {
    const Number wide = Number::Regular(true, -3, 0x8000'0000'0000'0001, 0x0000'0000'0000'0001);
    EXPECT_EQ(wide.SignificantBits(), 128);
    EXPECT_TRUE(NumberOf(Big(wide).get()).Same(wide));

    const auto range = ExponentRange::Widest();
    const std::pair before(mpfr_get_emin(), mpfr_get_emax());
    Big x;
    x.SetPrecision(200);
    const struct {
        double value;
        Format format;
        Number rounded;
    } cases[] = {
        // 1 + 2^−11 ties to even at 11 bits; 1 + 3·2^−12 rounds up.
        {1 + 0x1p-11, Format::Half, Number(1.0)},
        {1 + 3 * 0x1p-12, Format::Half, Number(1 + 0x1p-10)},
        // Beyond half's largest value; half's smallest subnormal and below its half.
        {70000, Format::Half, Number::Infinity(false)},
        {0x1p-24, Format::Half, Number(0x1p-24)},
        {0x1p-26, Format::Half, Number::Zero(false)},
        {70000, Format::BFloat16, Number(70144.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::string(Traits(c.format).name));
        mpfr_set_d(x.get(), c.value, MPFR_RNDN);
        EXPECT_TRUE(RoundToFormat(x.get(), c.format).Same(c.rounded));
        EXPECT_EQ(std::pair(mpfr_get_emin(), mpfr_get_emax()), before);
    }
}

}  // namespace
}  // namespace kvadrat::lab
