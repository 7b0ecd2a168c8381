// SPDX-License-Identifier: GPL-3.0-or-later
// The precision line as a picture: digits against bits, a line per formula
// through the right digits of its worse root in each format, and a dashed
// one through the digits each format can hold at all.
//
//   const std::vector<PrecisionPoint> line = PrecisionLine(u"1", u"100", u"1", {','});
//   PrecisionSvg(line)  ->  "<?xml …Učebnicový vzorec: binary16 0, bfloat16 0, binary32 3, binary64 12, …</svg>\n"
#pragma once

#include <string>
#include <vector>

#include "lab/compare/precision_line.h"

namespace kvadrat::lab {

// A well-formed SVG document with role="img", a <title> and a <desc>; each
// formula in its colour of MethodColour.
std::string PrecisionSvg(const std::vector<PrecisionPoint>& line);

}  // namespace kvadrat::lab
