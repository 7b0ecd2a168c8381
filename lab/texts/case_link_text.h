// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a case's link: what a front says of an address it could not
// read, and the QR code's title.
#pragma once

#include <string>

#include "lab/cases/case_link.h"

namespace kvadrat::lab {

// One sentence: what in the link was not understood, quoted (shortened when
// long), and that the case was therefore not opened.
std::u16string LinkProblemSentence(const LinkProblem& problem);

// The title of the link's QR code, for a screen reader.
std::u16string QrTitle();

// A quote's longest length in characters; a longer one is cut and ends "…".
inline constexpr std::size_t kLongestLinkQuote = 40;

}  // namespace kvadrat::lab
