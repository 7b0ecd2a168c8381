// SPDX-License-Identifier: GPL-3.0-or-later
// The precision line as a picture: digits against bits, a line per formula
// through the right digits of its worse root in each format, and a dashed
// one through the digits each format can hold at all, drawn over them so
// that a formula that gets every digit still shows the ceiling. Each format
// is named under the axis at its bits, on as many rows as keep the names
// apart, and each point names its format.
//
//   const std::vector<PrecisionPoint> line = PrecisionLine(u"1", u"100", u"1", {','});
//   PrecisionSvg(line)  ->  "<?xml …Učebnicový vzorec: binary16 0, bfloat16 0, binary32 3, binary64 12, …</svg>\n"
//
//   PrecisionTextSize(PictureSize{360})  ->  11
#pragma once

#include <string>
#include <vector>

#include "lab/compare/precision_line.h"
#include "lab/pictures/picture_size.h"

namespace kvadrat::lab {

// A well-formed SVG document with role="img", a <title> and a <desc>; each
// formula in its colour of MethodColour. Laid out for size: its width (and
// height, where given) is the document's, the legend below the frame where
// it leaves the frame too narrow; without one 696 pixels wide.
std::string PrecisionSvg(const std::vector<PrecisionPoint>& line, PictureSize size = {});

// The size of every text of the picture laid out for size, the smallest too.
double PrecisionTextSize(PictureSize size = {});

}  // namespace kvadrat::lab
