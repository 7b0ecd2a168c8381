// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's example cases, whose digits the lab was made to explain: the rows
// its window and page open with, its tests run and the README describes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lab/numbers/number.h"

namespace kvadrat::lab {

// The coefficients' texts as typed into the boxes a, b and c; an example
// also says in a few words what it shows ("odečtení blízkých čísel"), which
// the lab window, the page and the README put beside it.
struct LabCase {
    std::u16string a, b, c;
    std::u16string shows{};
    // A drawn case is compared in the format it was drawn for, an example
    // in the format it shows its trap in (none: the program's own).
    std::optional<Format> format{};
};

// As typed with a decimal comma; each reads the same with a point.
std::vector<LabCase> GoldenCases();

}  // namespace kvadrat::lab
