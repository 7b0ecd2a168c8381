// SPDX-License-Identifier: GPL-3.0-or-later
// The precision line's table (compare/precision_line.h) in words, for the page
// and the lab window, and as text for a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lab/compare/precision_line.h"

namespace kvadrat::lab {

// The table's headings and a row's cells.
std::vector<std::u16string> PrecisionHeadings();
std::vector<std::u16string> PrecisionCells(const PrecisionPoint& point);
// The same as text for a terminal; the cells hold no decimal numbers, so no
// separator is asked for.
std::string PrecisionText(const std::vector<PrecisionPoint>& line, std::size_t width = 0);

}  // namespace kvadrat::lab
