// SPDX-License-Identifier: GPL-3.0-or-later
// Coefficients drawn to show one trap of floating point in one format, from a
// seed a teacher can read out so that the whole class gets the same case.
//
// The drawing is integers only, from a generator written out here, so that
// every CPU and the page's WebAssembly draw the same texts from a seed; the
// comparison in the format judges whether a drawn case shows its trap.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lab/compare/format_compare.h"
#include "lab/numbers/number.h"
#include "solver/format_settings.h"

namespace kvadrat::lab {

enum class Trap { Cancellation, DiscriminantSign, Overflow, Underflow, DoubleRoot };

// In the order a teacher is offered them.
std::span<const Trap> AllTraps();
// As the JSON lines name them ("cancellation", "discriminant_sign", …).
std::string_view TrapName(Trap trap);
std::optional<Trap> TrapNamed(std::string_view name);

struct DrawnCase {
    // a, b and c as short decimals of few significant digits, with a point
    // for the separator ("-2.5", "3E-6"); TypedTexts writes them as typed.
    std::array<std::u16string, 3> point_texts;
    Trap trap = Trap::Cancellation;
    Format format = Format::Double;
    std::uint64_t seed = 0;
    // Whether none of the seed's own draws showed the trap and the case is
    // the trap's fixed one for the format (the same for every such seed).
    bool fallback = false;
};

// The format a case is drawn in for a comparison in format: its own, and
// double's for the program's own comparison (none), which stores doubles.
constexpr Format FormatDrawnFor(std::optional<Format> comparison) { return comparison.value_or(Format::Double); }

// The same trap, format and seed give the same texts everywhere.
DrawnCase Draw(Trap trap, Format format, std::uint64_t seed);
// a, b and c as a student types them, with settings' separator: the input
// the comparison and the boxes take.
std::array<std::u16string, 3> TypedTexts(const DrawnCase& drawn, const TFormatSettings& settings);
// The seed for a session's draw number n (from 0) that names none: short
// enough to read out (below a million), the same in every session.
std::uint64_t SessionSeed(std::uint64_t n);

// One number for a trap, a format and a seed, which a teacher reads out or
// writes on a worksheet ("seed:N"): seed·1000 + the trap's slot·100 + the
// format's slot, so that its last two digits name the format, the one
// before them the trap. Each trap and format keeps its slot for good
// (drawn_cases.cpp) and a new one takes a free slot: a number printed once
// names the same case in every later version. A seed from SessionSeed gives
// a number of at most nine digits.
std::uint64_t CaseNumber(Trap trap, Format format, std::uint64_t seed);
inline constexpr std::uint64_t kTrapSlots = 10;
inline constexpr std::uint64_t kFormatSlots = 100;
inline constexpr std::uint64_t kCasesPerSeed = kTrapSlots * kFormatSlots;
// The largest number CaseNumber gives that the page's numbers carry exactly.
inline constexpr std::uint64_t kLargestCaseNumber = (std::uint64_t{1} << 53) - 1;
// The largest seed whose every case has such a number.
inline constexpr std::uint64_t kLargestSeed = (kLargestCaseNumber + 1) / kCasesPerSeed - 1;
static_assert(kLargestSeed * kCasesPerSeed + kCasesPerSeed - 1 <= kLargestCaseNumber);

// What a number names, found without drawing.
struct NumberedCase {
    Trap trap;
    Format format;
    std::uint64_t seed;
};
// None above kLargestCaseNumber or where a slot holds no trap or format.
std::optional<NumberedCase> CaseOfNumber(std::uint64_t number);
// The case a number names, drawn.
std::optional<DrawnCase> DrawNumbered(std::uint64_t number);

// The trap's fixed case for the format, which Draw falls back to (seed 0).
DrawnCase FixedCase(Trap trap, Format format);

// Whether the comparison of texts in format shows trap: the one judge of
// the drawing and of its tests. It shows for the coefficients as the format
// stores them and as typed: the texts, as the program reads them with
// settings, give the typed equation's exact roots, which a student computes
// by hand (a double root is a property of the exact decimal values alone).
bool ShowsTrap(Trap trap, Format format, const std::array<std::u16string, 3>& texts, const FormatComparison& comparison,
               const TFormatSettings& settings);

}  // namespace kvadrat::lab
