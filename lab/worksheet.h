// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's worksheet: the lines typed for it read into the cases the lab
// compares, one block each.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lab/golden_cases.h"

namespace kvadrat::lab {

// A case's heading, before its number.
inline constexpr std::u16string_view kWorksheetCase = u"Případ";

// One case of a teacher's worksheet: a line "a; b; c" (blank lines skipped),
// numbered in its heading; a line that is not three parts has no case.
struct WorksheetCase {
    std::u16string heading;
    std::u16string line;
    std::optional<LabCase> coefficients;
};
std::vector<WorksheetCase> ReadWorksheet(std::u16string_view text);

}  // namespace kvadrat::lab
