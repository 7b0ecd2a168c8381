// SPDX-License-Identifier: GPL-3.0-or-later
// Exact rationals over GMP's C API, for checking the lab's numbers without
// the core's arithmetic or MPFR: values are parsed from their bit images and
// decimal texts, and every rounding is redone here from its definition.
#pragma once

#include <gmp.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace kvadrat::lab_check {

class Rational {
public:
    Rational() { mpq_init(q_); }
    Rational(long n) {  // NOLINT: integers convert implicitly, as in the formulas
        mpq_init(q_);
        mpq_set_si(q_, n, 1);
    }
    Rational(const Rational& other) {
        mpq_init(q_);
        mpq_set(q_, other.q_);
    }
    Rational& operator=(const Rational& other) {
        mpq_set(q_, other.q_);
        return *this;
    }
    ~Rational() { mpq_clear(q_); }

    // m·2^e for an unsigned 64-bit m.
    static Rational Scaled(unsigned long long m, long e);
    static Rational Pow2(long e) { return Scaled(1, e); }
    static Rational Pow10(long e);

    mpq_ptr get() { return q_; }
    mpq_srcptr get() const { return q_; }

    int Sign() const { return mpq_sgn(q_); }
    bool IsZero() const { return Sign() == 0; }
    Rational Abs() const;

    friend Rational operator+(const Rational& x, const Rational& y);
    friend Rational operator-(const Rational& x, const Rational& y);
    friend Rational operator*(const Rational& x, const Rational& y);
    friend Rational operator/(const Rational& x, const Rational& y);
    friend Rational operator-(const Rational& x);
    friend int Compare(const Rational& x, const Rational& y) {
        const int c = mpq_cmp(x.q_, y.q_);
        return (c > 0) - (c < 0);
    }
    friend bool operator==(const Rational& x, const Rational& y) { return mpq_equal(x.q_, y.q_) != 0; }
    friend bool operator<(const Rational& x, const Rational& y) { return Compare(x, y) < 0; }
    friend bool operator<=(const Rational& x, const Rational& y) { return Compare(x, y) <= 0; }
    friend bool operator>(const Rational& x, const Rational& y) { return Compare(x, y) > 0; }
    friend bool operator>=(const Rational& x, const Rational& y) { return Compare(x, y) >= 0; }

    // For messages: a decimal approximation with a few digits.
    std::string Approximate() const;

private:
    mpq_t q_;
};

// gtest shows a rational by its decimal approximation.
inline void PrintTo(const Rational& x, std::ostream* out) { *out << x.Approximate(); }

// floor(log2 |x|) and floor(log10 |x|) of a nonzero x.
long FloorLog2(const Rational& x);
long FloorLog10(const Rational& x);

// A binary floating-point format: significand bits, the exponent of the
// smallest subnormal's unit and the largest binary exponent.
struct BinaryFormat {
    int precision;
    long min_ulp_exponent;
    long max_exponent;
};
inline constexpr BinaryFormat kExtended{64, -16445, 16383};
inline constexpr BinaryFormat kDouble{53, -1074, 1023};

// The exponent of the unit in the last place of a representable x: that of
// the smallest subnormal for zero and subnormals.
long UlpExponent(const Rational& x, BinaryFormat format);

// x rounded to nearest in format, ties to even, subnormals included; overflow
// when the rounded magnitude reaches 2^(max_exponent+1).
struct RoundedValue {
    Rational value;
    bool overflow = false;
};
RoundedValue RoundToFormat(const Rational& x, BinaryFormat format);
bool IsRepresentable(const Rational& x, BinaryFormat format);

// The interval of reals that round to the representable r > 0: below by half
// the gap to its predecessor, above by half the gap to its successor; the
// ends belong to it when r's significand is even.
struct RoundingInterval {
    Rational low, high;
    bool ends_included;
};
RoundingInterval IntervalOf(const Rational& r, BinaryFormat format);

// An 80-bit image as ToH80 writes it (20 hex digits).
struct Image {
    enum class Class { Finite, Infinity, NaN } kind = Class::Finite;
    bool negative = false;
    Rational value;  // finite only, with its sign (−0 is 0)
    // Normal numbers carry the integer bit, zeros and subnormals do not.
    bool canonical = true;
};
std::optional<Image> ParseH80(std::string_view hex);

// A decimal number as the program or the lab writes it: an optional '-',
// digits with at most one separator among them (separators lists those
// allowed), then an optional exponent "E-8" or "e-8" with an optional sign.
struct Decimal {
    Rational value;
    std::string digits;  // significant digits, leading and trailing zeros removed
    long exponent = 0;   // value = ±digits·10^exponent
    bool negative = false;
    bool trailing_zero = false;  // a fractional part ending in 0
};
std::optional<Decimal> ParseDecimal(std::string_view text, std::string_view separators);

}  // namespace kvadrat::lab_check
