// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's texts, in Czech, for every place that shows it: the cells of the
// comparison and of a trace as the page and the lab window draw them, and the
// same as plain text for a terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lab/compare.h"
#include "lab/trace.h"
#include "solver/format_settings.h"

namespace kvadrat::lab {

std::vector<std::u16string> ComparisonColumns();
std::vector<std::u16string> TraceColumns();

// One row's cells, in ComparisonColumns' order.
std::vector<std::u16string> ComparisonCells(const RootsRow& row, const TFormatSettings& settings);
// One step's cells, in TraceColumns' order; number counts from 1.
std::vector<std::u16string> TraceCells(const TraceStep& step, int number, const TFormatSettings& settings);

// "leftmost_column" and the rest aligned in columns, in UTF-8, for a terminal.
std::string ComparisonText(const Comparison& comparison, const TFormatSettings& settings);
std::string TraceText(const ClickTrace& trace, const TFormatSettings& settings);

// The lab's other texts by key: headings, buttons and the worksheet's parts,
// for the page and the lab window alike.
std::vector<std::pair<std::string, std::u16string>> LabTexts();

// The lab's example cases, whose digits the lab was made to explain.
struct LabCase {
    std::u16string a, b, c;
};
std::vector<LabCase> GoldenCases();

// One case of a teacher's worksheet: a line "a; b; c" (blank lines skipped),
// numbered in its heading; a line that is not three parts has no case.
struct WorksheetCase {
    std::u16string heading;
    std::u16string line;
    std::optional<LabCase> coefficients;
};
std::vector<WorksheetCase> ReadWorksheet(std::u16string_view text);

// Machine names used in the JSON-lines answers: "button1" …, "two_real" ….
const char* MethodName(Method method);
const char* KindName(RootKind kind);

}  // namespace kvadrat::lab
