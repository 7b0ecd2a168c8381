// SPDX-License-Identifier: GPL-3.0-or-later
// The binary formats the lab computes in, and one exact value of any of them.
//
// Each format is an IEEE-style binary one: a significand of `precision` bits,
// subnormals below its smallest normal value, infinities above its largest,
// round to nearest, ties to even. The program itself rounds every operation
// to extended and every store to double; the others are the lab's, to show
// what fewer (or more) bits would do to the same equation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "solver/extended.h"

namespace kvadrat::lab {

enum class Format { Extended, Double, Half, BFloat16, Single, Quad };

struct FormatTraits {
    Format format;
    std::string_view name;      // as the JSON lines and the command line say it
    std::string_view standard;  // as IEEE 754 and the textbooks name it
    int bits;                   // the width of its image
    long precision;             // significand bits, the leading one included
    // In MPFR's terms, where a number is 0.1b…b × 2^e: the smallest
    // subnormal has e = emin, the largest finite value lies below 2^emax.
    long emin, emax;
};

const FormatTraits& Traits(Format format);
// Narrowest first: half, bfloat16, single, double, extended, quad.
inline constexpr std::array kAllFormats = {Format::Half,   Format::BFloat16, Format::Single,
                                           Format::Double, Format::Extended, Format::Quad};
std::span<const Format> AllFormats();
std::optional<Format> FormatNamed(std::string_view name);

// The significant decimal digits an answer counts when it is its root
// correctly rounded to format: one more than any answer that is not can
// have (20 for extended).
int AllDigits(Format format);
// Enough significant digits to tell every value of format apart.
int DistinctDigits(Format format);

// A value of any of the formats, held exactly: a sign, a kind and for a
// finite nonzero value a significand of up to 128 bits with its exponent as
// MPFR counts it. Plain data, copied freely.
class Number {
public:
    Number() = default;
    Number(Extended value);  // NOLINT: every extended value is one, exactly
    explicit Number(double value);
    // A finite nonzero value 0.high low × 2^exponent, high's top bit set.
    static Number Regular(bool negative, long exponent, std::uint64_t high, std::uint64_t low);
    static Number Zero(bool negative);
    static Number NaN();
    static Number Infinity(bool negative);

    bool IsNaN() const { return kind_ == Kind::NaN; }
    bool IsInfinity() const { return kind_ == Kind::Infinity; }
    bool IsFinite() const { return kind_ == Kind::Zero || kind_ == Kind::Regular; }
    bool IsZero() const { return kind_ == Kind::Zero; }
    bool SignBit() const { return negative_; }
    // −1, 0 or 1; 0 for NaN.
    int Sign() const;
    // floor(log2 |x|) of a finite nonzero value.
    long BinaryExponent() const { return exponent_ - 1; }
    // The bits of the significand from the leading one to the last one.
    int SignificantBits() const;

    Number operator-() const;
    // By value: −0 equals 0, NaN nothing.
    friend bool operator==(const Number& x, const Number& y);
    // The same datum, the sign of zero included.
    bool Same(const Number& other) const;

    // The value rounded to extended (exact for every value of the formats
    // up to extended).
    Extended ToExtended() const;
    // Of a finite nonzero value: its exponent and significand's two words.
    long Exponent() const { return exponent_; }
    std::uint64_t High() const { return high_; }
    std::uint64_t Low() const { return low_; }

private:
    enum class Kind : std::uint8_t { Zero, Regular, Infinity, NaN };
    Kind kind_ = Kind::Zero;
    bool negative_ = false;
    long exponent_ = 0;
    std::uint64_t high_ = 0, low_ = 0;  // 0.high low × 2^exponent
};

// The image of a value of format, as hexadecimal digits ("3c00" for 1 in
// half, "3fff8000000000000000" for 1 in extended).
std::string ImageText(const Number& value, Format format);

// Whether x lies below format's smallest normal value (zero aside).
bool Subnormal(const Number& x, Format format);

}  // namespace kvadrat::lab
