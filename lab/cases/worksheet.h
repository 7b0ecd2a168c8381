// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's worksheet: the lines typed for it read into the cases the lab
// compares, each compared as the lab compares one. What its two prints say
// is texts/worksheet_print.h's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lab/cases/drawn_cases.h"
#include "lab/cases/golden_cases.h"
#include "lab/compare/compare.h"
#include "solver/format_settings.h"

namespace kvadrat::lab {

// One case of a teacher's worksheet: a line "a; b; c" (blank lines skipped)
// with its number in the text; a line that is not three parts has no case.
// A drawn case's line "seed:N" has the draw's coefficients, typed with the
// separator given, its format and its trap.
struct WorksheetCase {
    std::size_t line_number = 0;
    std::u16string line;
    std::optional<LabCase> coefficients;
    std::optional<Trap> trap;
    // Where asked for (CompareWorksheet), the case's comparison.
    std::optional<Comparison> comparison;
};
std::vector<WorksheetCase> ReadWorksheet(std::u16string_view text, const TFormatSettings& settings);
// The same, each case compared as CompareFormulas compares it with settings,
// in its own format where it has one.
std::vector<WorksheetCase> CompareWorksheet(std::u16string_view text, const TFormatSettings& settings);

}  // namespace kvadrat::lab
