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
    // a, b and c as a student types them, with CurrentFormatSettings'
    // separator: short decimals of few significant digits ("-2,5", "3E-6").
    std::array<std::u16string, 3> texts;
    Trap trap = Trap::Cancellation;
    Format format = Format::Double;
    std::uint64_t seed = 0;
    // Whether none of the seed's own draws showed the trap and the case is
    // the trap's fixed one for the format (the same for every such seed).
    bool fallback = false;
};

// The same trap, format and seed give the same texts everywhere.
DrawnCase Draw(Trap trap, Format format, std::uint64_t seed);
// The seed for a session's draw number n (from 0) that names none: short
// enough to read out (below a million), the same in every session.
std::uint64_t SessionSeed(std::uint64_t n);
// One number for a trap, a format and a seed, which a teacher reads out or
// writes on a worksheet ("seed:N"): seed·30 + the trap's place·6 + the
// format's place in AllFormats. A seed from SessionSeed gives a number below
// thirty million.
std::uint64_t CaseNumber(Trap trap, Format format, std::uint64_t seed);
// The largest number CaseNumber gives that the page's numbers carry exactly.
inline constexpr std::uint64_t kLargestCaseNumber = (std::uint64_t{1} << 53) - 1;
// The largest seed whose every case has such a number.
inline constexpr std::uint64_t kLargestSeed = (kLargestCaseNumber + 1) / 30 - 1;
// The case a number names; none above kLargestCaseNumber.
std::optional<DrawnCase> DrawNumbered(std::uint64_t number);

// The trap's fixed case for the format, which Draw falls back to (seed 0).
DrawnCase FixedCase(Trap trap, Format format);

// Whether the comparison of texts in format shows trap: the one judge of
// the drawing and of its tests. The texts, as the program reads them with
// settings, are needed for the double root, which is a property of their
// exact decimal values.
bool ShowsTrap(Trap trap, Format format, const std::array<std::u16string, 3>& texts, const FormatComparison& comparison,
               const TFormatSettings& settings);

}  // namespace kvadrat::lab
