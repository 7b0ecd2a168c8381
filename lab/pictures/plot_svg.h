// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's drawing: everything a front end shows of the plot comes from
// here, each value where MakePlot put it and each word as it wrote it.
//
//   const Plot plot = PlotTyped(u"1", u"1E154", u"1", 1, {','}).plot;
//   PlotSvg(plot)  ->  "<?xml …?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" …</svg>\n"
//
//   const Plot none = PlotTyped(u"0", u"0", u"1", 1, {','}).plot;
//   PlotSvg(none)  ->  "…<text class=\"no-plot\" …>Pro a = b = 0 a c ≠ 0 …</text>\n</svg>\n"
#pragma once

#include <string>

#include "lab/pictures/plot.h"

namespace kvadrat::lab {

// A well-formed SVG document with role="img", a <title> and a <desc>; with
// no picture, the document says why in its text, wrapped to its width.
std::string PlotSvg(const Plot& plot);

}  // namespace kvadrat::lab
