// SPDX-License-Identifier: GPL-3.0-or-later
// A case in an address's fragment, so that a teacher hands the class a link
// (or its QR code) rather than dictating coefficients:
//   #a=1&b=100&c=1&format=binary16   the coefficients' texts as typed
//   #pripad=12345601                 a drawn case by its number
// The texts are percent-encoded UTF-8; the keys come in any order, the
// format by its machine or its standard name in any case, and without it the
// case is the program's own. Reading never guesses: what it does not
// understand it names, and the fronts open as if there were no link.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "lab/cases/drawn_cases.h"
#include "lab/numbers/format.h"

namespace kvadrat::lab {

// An address longer than this (in bytes) is refused before it is decoded:
// far beyond any case typed by hand, and below what browsers keep.
inline constexpr std::size_t kLongestCaseLink = 8192;

struct TypedLink {
    std::array<std::u16string, 3> texts;  // a, b and c as typed
    std::optional<Format> format;         // none: the program's own
    bool operator==(const TypedLink&) const = default;
};

struct NumberedLink {
    std::uint64_t number;
    DrawnCase drawn;
};

enum class LinkProblemKind {
    TooLong,                 // longer than kLongestCaseLink
    BadEncoding,             // a % without two hexadecimal digits, or bytes that are no UTF-8
    UnknownPart,             // a key the link has none of, or a part without "="
    RepeatedKey,             // a key given twice
    NumberWithCoefficients,  // "pripad" beside a, b, c or format
    MissingCoefficient,      // some of a, b and c left out
    UnknownFormat,           // no format of that name
    NotWholeNumber,          // "pripad" that is not digits
    UnknownNumber,           // a whole number that names no case
};

struct LinkProblem {
    LinkProblemKind kind;
    // What was not understood, as decoded where it could be (a key, a part,
    // a format's name, a number); for MissingCoefficient the names left out
    // ("b", "c"); empty for TooLong.
    std::u16string part;
    bool operator==(const LinkProblem&) const = default;
};

// Nothing (no fragment, or an empty one), a case, or what was wrong.
using LinkReading = std::variant<std::monostate, TypedLink, NumberedLink, LinkProblem>;

// address: a whole URL or its fragment; only what follows its first '#'
// is read, and an address without one holds no case.
LinkReading ReadCaseLink(std::string_view address);

// The one fragment ("#…") that names a case: a, b, c and then the format's
// machine name unless it is the program's own; every byte but the
// unreserved ones (letters, digits, "-._~") percent-encoded. A lone
// surrogate, which UTF-8 cannot carry, is written as U+FFFD.
std::string CaseLinkFragment(const TypedLink& typed);
std::string CaseLinkFragment(std::uint64_t number);

}  // namespace kvadrat::lab
