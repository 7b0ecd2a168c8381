// SPDX-License-Identifier: GPL-3.0-or-later
// 80-bit extended values and arithmetic whose every operation fails where the
// x87 unit, with invalid operation, zero divide and overflow unmasked, would
// trap. The value is the 80-bit image itself and the rounding is done in
// software, so every CPU gives the same bits.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvadrat {

class Extended {
public:
    constexpr Extended() = default;  // +0
    // Exact: every double is an extended value.
    explicit Extended(double value);

    // The image as the x87 unit stores it: sign and 15-bit biased exponent,
    // then the 64-bit significand with its explicit integer bit.
    static constexpr Extended FromImage(std::uint16_t sign_exponent, std::uint64_t significand) {
        Extended x;
        x.sign_exponent_ = sign_exponent;
        x.significand_ = significand;
        return x;
    }
    // Exact for every 64-bit integer.
    static Extended FromUnsigned(std::uint64_t n);
    static constexpr Extended Infinity(bool negative = false) {
        return FromImage(negative ? 0xFFFF : 0x7FFF, std::uint64_t{1} << 63);
    }
    // The largest finite value, (2 − 2^−63)·2^16383.
    static constexpr Extended Max() { return FromImage(0x7FFE, ~std::uint64_t{0}); }

    constexpr std::uint16_t SignExponent() const { return sign_exponent_; }
    constexpr std::uint64_t Significand() const { return significand_; }
    constexpr int BiasedExponent() const { return sign_exponent_ & 0x7FFF; }
    constexpr bool SignBit() const { return (sign_exponent_ & 0x8000) != 0; }
    constexpr bool IsZero() const { return BiasedExponent() == 0 && significand_ == 0; }
    constexpr bool IsFinite() const { return BiasedExponent() != 0x7FFF; }
    constexpr bool IsInfinity() const { return !IsFinite() && (significand_ << 1) == 0; }
    constexpr bool IsNaN() const { return !IsFinite() && (significand_ << 1) != 0; }

    // Each rounds to extended and raises EInvalidOp, EZeroDivide or EOverflow.
    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b);
    friend Extended operator*(Extended a, Extended b);
    friend Extended operator/(Extended a, Extended b);
    // Negation is exact and never fails.
    friend constexpr Extended operator-(Extended a) {
        return FromImage(static_cast<std::uint16_t>(a.sign_exponent_ ^ 0x8000), a.significand_);
    }

    // Numeric order: −0 equals +0, a NaN is unordered.
    friend std::partial_ordering operator<=>(Extended a, Extended b);
    friend bool operator==(Extended a, Extended b) { return (a <=> b) == 0; }

    // The bits themselves, so that −0 and +0 differ.
    constexpr bool SameImage(Extended other) const {
        return sign_exponent_ == other.sign_exponent_ && significand_ == other.significand_;
    }

private:
    std::uint64_t significand_ = 0;
    std::uint16_t sign_exponent_ = 0;
};

// Rounded to nearest extended, ties to even, with the unit's subnormals, and
// without failures: an overflow gives an infinity, an invalid operation a NaN.
// The conversions use these where they decide themselves what fails.
Extended RoundedSum(Extended a, Extended b);
Extended RoundedProduct(Extended a, Extended b);
Extended RoundedQuotient(Extended a, Extended b);

// To the nearest integer, ties to even; infinities and NaNs stay as they are.
Extended RoundToInteger(Extended x);
// A value that is a whole number in [0, 2^64) as that integer.
std::uint64_t WholeToUnsigned(Extended x);
// Rounded to the nearest double, ties to even, without a failure.
double ToDouble(Extended x);

// EInvalidOp for a negative argument; the root of −0 is −0.
Extended Sqrt(Extended x);

// Rounds to double and assigns. A finite value beyond the double range raises
// EOverflow and leaves the target as it was; infinities store as they are.
void Store(double& target, Extended x);

// Masks every exception of the x87 unit where there is one, so that nothing
// in the process traps; the core's own arithmetic does not use the unit.
// Run once at start.
void PrepareFloatingPoint();

// The 80-bit image as 20 lowercase hex digits: sign and exponent word, then
// the 64-bit significand (1.0 is 3fff8000000000000000).
std::string ToH80(Extended x);
// The inverse of ToH80; false for anything but 20 hex digits.
bool FromH80(std::string_view hex, Extended& out);
// The double's bits as 16 lowercase hex digits.
std::string ToH64(double x);

}  // namespace kvadrat
