// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's tables as plain text for a terminal.
#pragma once

#include <string>
#include <vector>

namespace kvadrat::lab {

// Columns padded to their widest line, in UTF-8. A row of one cell is a
// heading over the rows after it; a cell of two lines takes two, and the
// places a window may wrap a cell at (U+200B) go.
std::string TextTable(const std::vector<std::u16string>& columns, const std::vector<std::vector<std::u16string>>& rows);

}  // namespace kvadrat::lab
