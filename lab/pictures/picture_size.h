// SPDX-License-Identifier: GPL-3.0-or-later
// The size a front end shows a picture at, and the estimates of how much room
// its words take, so that a picture laid out for a width keeps every text
// inside it and apart at 1:1. Widths are in CSS pixels; the estimate is
// generous (capitals as wide as DejaVu Sans's widest), so that a real font
// takes no more.
//
//   TextSizeFor(PictureSize{360})  ->  11
//   TextSizeFor(PictureSize{640})  ->  13
//   Wrapped(u"x1 = 5 leží o 3 řády dál", 70, 11)  ->  {"x1 = 5", "leží o 3", "řády dál"}
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvadrat::lab {

// 0 keeps a picture's own size (the plot 640 pixels wide, the precision
// picture 696). A width is laid out from kNarrowest up; a height is what the
// front has, and the picture takes no more of it than its panels need. A
// text is the smallest text the front wants (its table's), none for the
// picture's own.
struct PictureSize {
    double width = 0, height = 0, text = 0;
};
inline constexpr double kSmallestText = 8, kLargestText = 48;
inline constexpr double kNarrowest = 320, kWidest = 4096, kHighest = 16384;

// The smallest text a picture laid out for size writes: 13 pixels from 560
// up, 11 on a phone's column, the width rounded to a whole pixel first, as
// the picture is laid out; the text asked for where that is larger.
double TextSizeFor(PictureSize size);

// How wide text is at font_size, bold or not.
double TextWidth(std::u16string_view text, double font_size, bool bold = false);

// text in lines of at most width: broken at spaces, never after a word of one
// letter (Czech keeps "o 3" together) nor around "="; a word longer than
// width stands on a line of its own, broken between letters.
std::vector<std::u16string> Wrapped(const std::u16string& text, double width, double font_size, bool bold = false);

}  // namespace kvadrat::lab
