// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's picture of an equation as typed, for every front end: the texts
// read as one button reads them, compared, then drawn.
//
//   PlotTyped(u"1,5", u"1", u"1", 1, {','}).plot.title  ->  "Graf y = a·x² + b·x + c pro a = 1,5, b = 1, c = 1"
//   PlotTyped(u"1.5", u"1", u"1", 3, {','}).plot.title  ->  "Graf y = a·x² + b·x + c pro a = 1.5, b = 1, c = 1"
//   *PlotTyped(u"1,5", u"1", u"1", 3, {','}).plot.no_plot  ->  "Tlačítko 3 čte koeficienty s desetinnou tečkou…"
#pragma once

#include <optional>
#include <string>

#include "lab/compare/compare.h"
#include "lab/pictures/plot.h"
#include "solver/format_settings.h"

namespace kvadrat::lab {

struct TypedPlot {
    Comparison comparison;
    Plot plot;
};

// Procedures 1 and 2 read the coefficients with settings' separator, as
// CompareFormulas does; procedure 3 reads them, and the picture writes its
// numbers, with a decimal point, and a text it refuses leaves no picture.
// Every working value of the procedures stays as it was.
// With a format, the comparison's and the curve's are that format's. The
// picture is laid out for size (MakePlot).
TypedPlot PlotTyped(const std::u16string& a, const std::u16string& b, const std::u16string& c, int procedure,
                    const TFormatSettings& settings, std::optional<Format> format = std::nullopt,
                    PictureSize size = {});

// The picture of a comparison made of these texts with settings, the
// coefficients stored as it read them.
Plot PlotOfComparison(const Comparison& comparison, const std::u16string& a, const std::u16string& b,
                      const std::u16string& c, const TFormatSettings& settings, PictureSize size = {});

}  // namespace kvadrat::lab
