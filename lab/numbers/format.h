// SPDX-License-Identifier: GPL-3.0-or-later
// The binary formats the lab computes in.
//
// Each format is an IEEE-style binary one: a significand of `precision` bits,
// subnormals below its smallest normal value, infinities above its largest,
// round to nearest, ties to even. The program itself rounds every operation
// to extended and every store to double; the others are the lab's, to show
// what fewer (or more) bits would do to the same equation.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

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

// p bits, largest finite value below 2^emax, smallest normal 2^(emin_normal);
// MPFR's emin is then emin_normal − p + 2.
constexpr FormatTraits MakeTraits(Format format, std::string_view name, std::string_view standard, int bits,
                                  long precision, long emax_ieee, long emin_ieee) {
    return {format, name, standard, bits, precision, emin_ieee - precision + 2, emax_ieee + 1};
}

// Every format, narrowest first; here rather than in format.cpp so that what
// follows from the formats' widths is computed from them at compile time.
inline constexpr std::array<FormatTraits, 6> kFormatTraits = {
    MakeTraits(Format::Half, "half", "binary16", 16, 11, 15, -14),
    MakeTraits(Format::BFloat16, "bfloat16", "bfloat16", 16, 8, 127, -126),
    MakeTraits(Format::Single, "single", "binary32", 32, 24, 127, -126),
    MakeTraits(Format::Double, "double", "binary64", 64, 53, 1023, -1022),
    MakeTraits(Format::Extended, "extended", "binary64 extended", 80, 64, 16383, -16382),
    MakeTraits(Format::Quad, "quad", "binary128", 128, 113, 16383, -16382),
};

const FormatTraits& Traits(Format format);

// Narrowest first: half, bfloat16, single, double, extended, quad.
inline constexpr std::array kAllFormats = {Format::Half,   Format::BFloat16, Format::Single,
                                           Format::Double, Format::Extended, Format::Quad};
std::span<const Format> AllFormats();
// A format by either name its traits give ("half", "binary16"), in any case.
std::optional<Format> FormatNamed(std::string_view name);

// The significant decimal digits an answer counts when it is its root
// correctly rounded to format: one more than any answer that is not can
// have (20 for extended).
int AllDigits(Format format);
// Enough significant digits to tell every value of format apart.
int DistinctDigits(Format format);
// The significant decimal digits every value of format holds, ⌊p·log10 2⌋
// (3 for binary16, 15 for a double): one less than AllDigits.
int HeldDigits(Format format);

}  // namespace kvadrat::lab
