// SPDX-License-Identifier: GPL-3.0-or-later
// An independent check of a traced click as the JSON-lines session answers
// it: every operation redone in exact rationals from its operands, each
// operand followed back through the code line that makes it, each line found
// in the procedure's fragment, and the roots' texts read back against the
// doubles stored.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "rational.h"

namespace kvadrat::lab_check {

// The lines of data/t14_Butt1.txt … t14_Butt3.txt, without indentation.
struct Fragments {
    std::vector<std::string> lines[3];
};
// Empty lists for files that cannot be read; the checker then reports every
// code line as missing.
Fragments ReadFragments(const std::string& data_folder);

// Whether text is one pair of parentheses around everything.
bool Enclosed(const std::string& text);

// What one step should have said, redone from its operands. Each problem is
// one readable line.
std::vector<std::string> CheckOperation(const nlohmann::json& step);

// A root box's text against the double stored for it: the value rounded to
// 15 significant digits (through 18, as the program writes), trailing zeros
// dropped, with the given separator.
std::vector<std::string> CheckRootText(std::string_view text, const Image& stored, char separator);

// Every check of one click: request is what was sent ({"op":"click",…}),
// answer what came back with "trace", separator the session's.
std::vector<std::string> CheckClick(const nlohmann::json& request, const nlohmann::json& answer, char separator,
                                    const Fragments& fragments);

}  // namespace kvadrat::lab_check
