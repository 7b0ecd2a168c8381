// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of y = a·x² + b·x + c that shows where each method's answer
// lands beside the exact roots: an overview, a zoom on each exact root that
// some answer misses and a zoom on the vertex when an answer has the wrong
// kind of roots. The curve is evaluated exactly at every sample, so a zoom
// far below the roots' size shows the true curve, not rounding noise.
//
//   const Comparison comparison = CompareFormulas(u"1", u"1E154", u"1", {','});
//   const Plot plot = MakePlot(comparison, 1, 1e154, 1, {','});
//   plot.panels.size()  ->  2
//   plot.panels[1].heading  ->  "Přiblížení ke kořeni x1 = …"
//
// Every value a panel maps (its ranges, each mark's and tick's value) is kept
// in the Plot, so that its pixels can be mapped back: x = x_min + (px − left)
// / (right − left) · (x_max − x_min), y = y_min + (bottom − py) / (bottom −
// top) · (y_max − y_min). Pixels are in the document's coordinates.
//
// MakePlot computes every value first and then asks the texts
// (lab/texts/plot_text.h) for the words, its numbers written with the
// settings it is given; plot_svg.h draws the result.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lab/compare/compare.h"
#include "lab/numbers/exact_roots.h"
#include "lab/pictures/picture_size.h"
#include "solver/extended.h"
#include "solver/format_settings.h"

namespace kvadrat::lab {

enum class PanelKind { Overview, RootZoom, VertexZoom };
// As the picture's panels and the JSON lines name it.
constexpr std::string_view PanelKindName(PanelKind kind) {
    switch (kind) {
        case PanelKind::Overview: return "overview";
        case PanelKind::RootZoom: return "root-zoom";
        case PanelKind::VertexZoom: return "vertex-zoom";
    }
    return "";
}

// Where an answer lands on the x axis: a real root itself; a complex pair's
// re + im (x1) and re − im (x2), where the parabola mirrored about the
// vertex's height meets the axis.
struct PlotAnswer {
    Method method = Method::Exact;
    int root = 1;         // 1 for x1, 2 for x2
    std::u16string text;  // as the row writes it
    bool finite = true;   // false: an infinity or a NaN, not drawn
    Extended position;
    // Visibly away from its exact root in the overview, or with fewer than
    // kZoomDigits right digits: its root gets a zoom.
    bool off = false;
    std::optional<int> digits;
};

// Below this many right digits an answer's root gets a zoom even where the
// overview cannot tell the answer from the root.
inline constexpr int kZoomDigits = 12;

struct PlotMark {
    Method method;  // Exact for the exact roots
    int root;
    Extended value;
    double px, py;
};

// A line of words where the document writes it (its baseline's start).
struct PlotText {
    std::u16string text;
    double x, y;
};

// An answer beyond the panel's edge: the arrow on that edge and its words.
struct PlotArrow {
    std::vector<Method> methods;
    int root;
    Extended value;  // where the answers lie
    bool left;
    int orders;                         // ⌊log10(distance / half the panel's width)⌋, at least 0
    std::vector<std::u16string> lines;  // the words beside it, a line each, wrapped to stay inside
    double px, py;
};

struct PlotTick {
    Extended value;
    std::u16string label;  // RealToGeneralText of value
    double pixel;          // px for the x axis, py for the y axis
};

struct PlotPanel {
    PanelKind kind;
    int root = 0;  // the zoom's root, 1 or 2
    std::u16string heading;
    std::vector<PlotText> heading_lines;  // the heading wrapped to the picture's width
    Extended x_min, x_max, y_min, y_max;
    double left, top, right, bottom;
    double axis;                   // py of y = 0, always inside
    std::optional<double> origin;  // px of x = 0 where it is inside
    std::vector<PlotTick> x_ticks, y_ticks;
    // (px, py), one sample every two pixels; mirror only for a complex pair.
    std::vector<std::pair<double, double>> curve, mirror;
    std::vector<PlotMark> marks;
    std::optional<PlotMark> vertex;  // method Exact, root 0
    std::vector<PlotArrow> arrows;
    // Answers this panel cannot draw (infinities, NaN), said in words, and
    // those words wrapped to the area's width.
    std::vector<std::u16string> notes;
    std::vector<PlotText> note_lines;
};

// What the legend shows beside its words.
enum class LegendSymbol { Method, Vertex, Mirror, Origin };
struct PlotLegendEntry {
    LegendSymbol symbol = LegendSymbol::Method;
    Method method = Method::Exact;  // for LegendSymbol::Method
    std::vector<std::u16string> lines;
    double y = 0;  // the first line's baseline and the symbol's middle
};

// Every text's size and the distances the document sets its lines apart.
struct PlotLettering {
    double size = 11;     // the smallest text's too: every text is this size
    double line = 14;     // between the lines of an arrow's words or a legend's entry
    double x_label = 16;  // an x tick's label's baseline below the area
    double y_label = 4;   // a y tick's label's baseline below its line
};

struct Plot {
    // Why there is no picture, in one sentence; nothing else is set then.
    std::optional<std::u16string> no_plot;
    std::u16string title, desc;
    RootKind kind = RootKind::Failure;  // the exact roots'
    std::optional<Extended> vertex_x, vertex_y;
    std::vector<PlotAnswer> answers;  // every method's but Exact, x1 before x2
    std::vector<PlotAnswer> exact;    // the exact roots' positions (one for a line or a double root)
    std::vector<PlotPanel> panels;    // the overview first
    double width = 0, height = 0;
    double legend_top = 0;  // the legend's strip below the panels
    std::vector<PlotLegendEntry> legend;
    PlotLettering lettering;
    // The sentence of no_plot, wrapped to the width.
    std::vector<PlotText> no_plot_lines;
    // The comparison's format of the lab's, which names its rows.
    std::optional<Format> format;
    // For a height too short for every panel: the headings of those left
    // out (the zooms last first), whether the legend was too and whether
    // the overview's arrows that no longer fit were.
    std::vector<std::u16string> left_out;
    bool legend_left_out = false, arrows_left_out = false;
};

// The coefficients as the program stores them (the comparison reads them so);
// ticks and texts use settings' separator. Laid out for size: its width (and
// height, where given) is the document's, never more; a height that cannot
// hold every panel at the text's size holds the overview and the zooms that
// fit, in order, the legend when it fits too. Without one 640 pixels wide
// with 11-pixel words, as it always was.
Plot MakePlot(const Comparison& comparison, const Number& a, const Number& b, const Number& c,
              const TFormatSettings& settings, PictureSize size = {});
inline Plot MakePlot(const Comparison& comparison, double a, double b, double c, const TFormatSettings& settings,
                     PictureSize size = {}) {
    return MakePlot(comparison, Number(a), Number(b), Number(c), settings, size);
}

// The picture that is only the sentence why there is none, laid out for size.
Plot NoPlot(std::u16string sentence, PictureSize size = {});

}  // namespace kvadrat::lab
