// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/pictures/plot_svg.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "lab/pictures/method_colours.h"
#include "lab/pictures/svg.h"
#include "lab/texts/lab_text.h"
#include "lab/texts/plot_text.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

using svg::Element;

std::string Utf8(const std::u16string& text) { return Utf16ToUtf8(text); }

// Marks, arrows, the vertex and the legend's symbols are drawn around (0, 0) and moved into place
// by this transform, so one path serves wherever the symbol lands.
std::string Translate(double x, double y) { return "translate(" + svg::Number(x) + " " + svg::Number(y) + ")"; }

// Each method's shape around (0, 0): the exact roots filled, the others
// outlined so that one on top of another still shows.
Element Shape(Method method) {
    // Set changes the element in place, so the finished temporary is moved out. The filled circle
    // is 9 pixels across, small enough for the outlines below to reach past it and stay visible
    // when an answer lands exactly on its root.
    if (method == Method::Exact) return std::move(Element("circle").Set("r", 4.5).Set("fill", MethodColour(method)));
    struct Outline {
        Method method;
        const char* path;
    };
    // Paths are in pixels around the marked point. A method without a row here leaves the loop
    // below with neither d nor stroke, and such a path draws nothing, so a new method needs its
    // own row.
    static constexpr Outline kOutlines[] = {
        {Method::Button1, "M-5 -5H5V5H-5Z"},      {Method::Button2, "M0 -7L6 4H-6Z"},
        {Method::Button3, "M0 -7L7 0L0 7L-7 0Z"}, {Method::Stable, "M-6 -6L6 6M-6 6L6 -6"},
        {Method::Textbook, "M-7 0H7M0 -7V7"},
    };
    Element shape("path");
    for (const Outline& outline : kOutlines)
        if (outline.method == method) shape.Set("d", outline.path).Set("stroke", MethodColour(method));
    // The fill must be none, because a path is filled black by default and the closed shapes would
    // then hide the root beneath them.
    return std::move(shape.Set("fill", "none").Set("stroke-width", 1.5));
}

// Draws points that are already in document coordinates. The name is both the class and the choice
// of stroke: "mirror" gets dashes, any other name a solid line. clip is the id of a clipPath that
// the same document has to define.
Element Polyline(const std::vector<std::pair<double, double>>& points, const char* name, const std::string& clip) {
    std::string list;
    // The separator is empty only before the first point, so (10, 20) and (12, 21) become two
    // comma pairs with a single space between them.
    for (const auto& [x, y] : points) list += (list.empty() ? "" : " ") + svg::Number(x) + "," + svg::Number(y);
    Element line("polyline");
    line.Set("class", name).Set("points", list).Set("fill", "none").Set("clip-path", "url(#" + clip + ")");
    line.Set("stroke", "#333").Set("stroke-width", 1.5);
    if (std::string_view(name) == "mirror") line.Set("stroke-dasharray", "6 4");
    return line;
}

// y is the baseline, not the top of the letters. Size is left out, and anchor and colour too, so
// that they are inherited from the enclosing group or the root unless the caller sets them on the
// returned element.
Element TextAt(double x, double y, const std::u16string& text, const char* name) {
    Element element("text");
    element.Set("class", name).Set("x", x).Set("y", y).Text(Utf8(text));
    return element;
}

// Builds one panel back to front, since SVG paints later elements over earlier ones: the white
// area has to come before ticks, axes and curve, and the marks after the curve. The index makes
// the clip's id unique (area-0, area-1); with a shared id, a curve could be cut to another panel's
// rectangle.
Element Panel(const PlotPanel& panel, std::size_t index, std::optional<Format> format, const PlotLettering& lettering) {
    const std::string clip = "area-" + std::to_string(index);
    Element group("g");
    group.Set("class", "panel").Set("data-kind", PanelKindName(panel.kind));
    if (panel.root > 0) group.Set("data-root", std::to_string(panel.root));
    for (const PlotText& line : panel.heading_lines)
        group.Add(TextAt(line.x, line.y, line.text, "heading").Set("font-weight", "bold"));
    // The same rectangle as the visible area below. Only the curve and its mirror refer to it, so
    // samples beyond y_min or y_max are cut at the edge while marks, arrows and words are drawn
    // whole.
    group.Add(std::move(Element("clipPath")
                            .Set("id", clip)
                            .Add(std::move(Element("rect")
                                               .Set("x", panel.left)
                                               .Set("y", panel.top)
                                               .Set("width", panel.right - panel.left)
                                               .Set("height", panel.bottom - panel.top)))));
    group.Add(std::move(Element("rect")
                            .Set("class", "area")
                            .Set("x", panel.left)
                            .Set("y", panel.top)
                            .Set("width", panel.right - panel.left)
                            .Set("height", panel.bottom - panel.top)
                            .Set("fill", "#fff")
                            .Set("stroke", "#999")));
    for (const PlotTick& tick : panel.x_ticks) {
        Element line("line");
        line.Set("x1", tick.pixel).Set("y1", panel.top).Set("x2", tick.pixel).Set("y2", panel.bottom);
        group.Add(std::move(Element("g")
                                .Set("class", "tick")
                                .Set("data-axis", "x")
                                .Add(std::move(line.Set("stroke", "#ddd")))
                                .Add(TextAt(tick.pixel, panel.bottom + lettering.x_label, tick.label, "label")
                                         .Set("text-anchor", "middle"))));
    }
    // Labels end 4 pixels left of the area and grow leftwards, so a long number takes room from
    // the margin and not from the curve. The baseline sits y_label below the line, which brings
    // the digits roughly level with it.
    for (const PlotTick& tick : panel.y_ticks) {
        Element line("line");
        line.Set("x1", panel.left).Set("y1", tick.pixel).Set("x2", panel.right).Set("y2", tick.pixel);
        group.Add(std::move(Element("g")
                                .Set("class", "tick")
                                .Set("data-axis", "y")
                                .Add(std::move(line.Set("stroke", "#ddd")))
                                .Add(TextAt(panel.left - 4, tick.pixel + lettering.y_label, tick.label, "label")
                                         .Set("text-anchor", "end"))));
    }
    // Drawn without a test because axis is kept inside the area, unlike the origin, which may be
    // absent.
    group.Add(std::move(Element("line")
                            .Set("class", "axis")
                            .Set("x1", panel.left)
                            .Set("y1", panel.axis)
                            .Set("x2", panel.right)
                            .Set("y2", panel.axis)
                            .Set("stroke", "#000")));
    if (panel.origin)
        group.Add(std::move(Element("line")
                                .Set("class", "origin")
                                .Set("x1", *panel.origin)
                                .Set("y1", panel.top)
                                .Set("x2", *panel.origin)
                                .Set("y2", panel.bottom)
                                .Set("stroke", "#000")
                                .Set("stroke-dasharray", "2 3")));
    group.Add(Polyline(panel.curve, "curve", clip));
    if (!panel.mirror.empty()) group.Add(Polyline(panel.mirror, "mirror", clip));
    // The white fill covers the curve under the ring. Marks come later, so one that falls on the
    // vertex still shows.
    if (panel.vertex)
        group.Add(std::move(Element("g")
                                .Set("class", "vertex")
                                .Set("transform", Translate(panel.vertex->px, panel.vertex->py))
                                .Add(std::move(Element("circle")
                                                   .Set("r", 4.0)
                                                   .Set("fill", "#fff")
                                                   .Set("stroke", "#000")
                                                   .Set("stroke-width", 1.5)))));
    // The exact roots first, each answer over them.
    for (const bool exact : {true, false})
        for (const PlotMark& mark : panel.marks)
            if ((mark.method == Method::Exact) == exact)
                group.Add(std::move(Element("g")
                                        .Set("class", "mark")
                                        .Set("data-method", Utf8(MethodCaption(mark.method, format)))
                                        .Set("data-root", std::to_string(mark.root))
                                        .Set("transform", Translate(mark.px, mark.py))
                                        .Add(Shape(mark.method))));
    for (const PlotArrow& arrow : panel.arrows) {
        Element shape("path");
        // The tip is 2 pixels inside the edge and the base 14, pointing outwards. The words start
        // at 18, just past the base, and run inwards.
        shape.Set("d", arrow.left ? "M2 0L14 -6V6Z" : "M-2 0L-14 -6V6Z").Set("fill", "#c00");
        Element words("g");
        // The anchor and colour are inherited by each line of words. With the default lettering,
        // the third line (k = 2) has its baseline at 4 + 14 · 2 = 32 pixels below the arrow's
        // middle.
        words.Set("text-anchor", arrow.left ? "start" : "end").Set("fill", "#c00");
        for (std::size_t k = 0; k < arrow.lines.size(); ++k)
            words.Add(TextAt(arrow.left ? 18 : -18, lettering.y_label + lettering.line * static_cast<double>(k),
                             arrow.lines[k], "words"));
        group.Add(std::move(Element("g")
                                .Set("class", "arrow")
                                .Set("data-root", std::to_string(arrow.root))
                                .Set("data-side", arrow.left ? "left" : "right")
                                .Set("transform", Translate(arrow.px, arrow.py))
                                .Add(std::move(shape))
                                .Add(std::move(words))));
    }
    for (const PlotText& line : panel.note_lines)
        group.Add(TextAt(line.x, line.y, line.text, "note").Set("fill", "#c00"));
    return group;
}

// Repeats the panel's drawing in small: methods share Shape with the marks, and the dash patterns
// 6 4 and 2 3 match the mirror and the origin line. A change to either pattern has to be made in
// both places.
Element LegendShape(const PlotLegendEntry& entry) {
    switch (entry.symbol) {
        case LegendSymbol::Method: return Shape(entry.method);
        case LegendSymbol::Vertex:
            return std::move(Element("circle").Set("r", 4.0).Set("fill", "#fff").Set("stroke", "#000"));
        case LegendSymbol::Mirror:
            return std::move(Element("path").Set("d", "M-8 0H8").Set("stroke", "#333").Set("stroke-dasharray", "6 4"));
        case LegendSymbol::Origin:
            return std::move(Element("path").Set("d", "M0 -8V8").Set("stroke", "#000").Set("stroke-dasharray", "2 3"));
    }
    // Reached only by a value outside the enum, as each case above returns.
    return Shape(Method::Exact);
}

// Symbols are centred at x = 24 and words start at 24 + 16 = 40, clear of the widest symbol, which
// reaches 8 pixels to each side. With no entries the group is still written, empty.
Element Legend(const Plot& plot) {
    Element group("g");
    group.Set("class", "legend");
    for (const PlotLegendEntry& entry : plot.legend) {
        Element item("g");
        item.Set("transform", Translate(24, entry.y)).Add(LegendShape(entry));
        for (std::size_t k = 0; k < entry.lines.size(); ++k)
            item.Add(TextAt(16, plot.lettering.y_label + plot.lettering.line * static_cast<double>(k), entry.lines[k],
                            "legend"));
        group.Add(std::move(item));
    }
    return group;
}

}  // namespace

std::string PlotSvg(const Plot& plot) {
    // A picture made without MakePlot or NoPlot: laid out as NoPlot lays it.
    if (plot.no_plot && plot.no_plot_lines.empty()) {
        // Only the sentence is passed on, so the default size replaces the given plot's width and
        // height. The second call gets past this test only because NoPlot fills no_plot_lines.
        Plot laid = NoPlot(*plot.no_plot);
        return PlotSvg(laid);
    }
    const double width = plot.width, height = plot.height;
    Element root("svg");
    // The two ids must match those of the title and desc elements below, which give the picture
    // its accessible name.
    root.Set("xmlns", "http://www.w3.org/2000/svg").Set("role", "img").Set("aria-labelledby", "plot-title plot-desc");
    // The viewBox equals the size, so one unit is one pixel and the Plot's stored coordinates can
    // be written unscaled.
    root.Set("width", width)
        .Set("height", height)
        .Set("viewBox", "0 0 " + svg::Number(width) + " " + svg::Number(height));
    root.Set("font-family", "DejaVu Sans, Liberation Sans, sans-serif").Set("font-size", plot.lettering.size);
    const std::u16string title = plot.no_plot ? *plot.no_plot : plot.title;
    const std::u16string desc = plot.no_plot ? *plot.no_plot : plot.desc;
    root.Add(std::move(Element("title").Set("id", "plot-title").Text(Utf8(title))));
    root.Add(std::move(Element("desc").Set("id", "plot-desc").Text(Utf8(desc))));
    // The sentence already stands as both title and desc. Nothing else in the Plot is set in this
    // case, so the document ends here without panels or legend.
    if (plot.no_plot) {
        for (const PlotText& line : plot.no_plot_lines) root.Add(TextAt(line.x, line.y, line.text, "no-plot"));
        return svg::Document(root);
    }
    for (std::size_t k = 0; k < plot.panels.size(); ++k)
        root.Add(Panel(plot.panels[k], k, plot.format, plot.lettering));
    root.Add(Legend(plot));
    return svg::Document(root);
}

}  // namespace kvadrat::lab
