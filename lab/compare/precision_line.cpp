// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/compare/precision_line.h"

#include <algorithm>

#include "lab/compare/format_compare.h"
#include "lab/pictures/svg.h"
#include "lab/texts/lab_text.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

// The digits of a row's worse root; none for a row without roots.
std::optional<int> WorseDigits(const RootsRow& row) {
    if (!row.x1_digits && !row.x2_digits) return std::nullopt;
    return std::min(row.x1_digits.value_or(99), row.x2_digits.value_or(99));
}

// The picture's frame: bits from 0 to 120 across, digits from 0 to 36 up.
constexpr double kLeft = 56, kTop = 40, kWidth = 480, kHeight = 252;
constexpr double kMaxBits = 120, kMaxDigits = 36;
double X(double bits) { return kLeft + bits / kMaxBits * kWidth; }
double Y(double digits) { return kTop + kHeight - digits / kMaxDigits * kHeight; }

svg::Element Label(double x, double y, const std::u16string& text, const char* anchor) {
    svg::Element label("text");
    label.Set("x", x).Set("y", y).Set("text-anchor", anchor).Text(Utf16ToUtf8(text));
    return label;
}

}  // namespace

std::vector<PrecisionPoint> PrecisionLine(const std::u16string& a, const std::u16string& b, const std::u16string& c,
                                          const TFormatSettings& settings) {
    std::vector<PrecisionPoint> line;
    for (const Format format : AllFormats()) {
        const FormatComparison comparison = CompareInFormat(a, b, c, format, settings);
        line.push_back({format, comparison.rows[0], comparison.rows[1]});
    }
    return line;
}

std::string PrecisionSvg(const std::vector<PrecisionPoint>& line) {
    const std::u16string title = u"Správné číslice horšího kořene podle počtu bitů přesnosti";
    svg::Element root("svg");
    root.Set("xmlns", "http://www.w3.org/2000/svg").Set("role", "img").Set("aria-labelledby", "precision-title");
    root.Set("width", kLeft + kWidth + 160).Set("height", kTop + kHeight + 48);
    root.Set("viewBox", "0 0 " + svg::Number(kLeft + kWidth + 160) + " " + svg::Number(kTop + kHeight + 48));
    root.Set("font-family", "DejaVu Sans, Liberation Sans, sans-serif").Set("font-size", 13.0);
    svg::Element heading("title");
    heading.Set("id", "precision-title").Text(Utf16ToUtf8(title));
    root.Add(std::move(heading));
    svg::Element frame("rect");
    frame.Set("x", kLeft).Set("y", kTop).Set("width", kWidth).Set("height", kHeight);
    frame.Set("fill", "#fff").Set("stroke", "#999");
    root.Add(std::move(frame));
    for (int digits = 0; digits <= 35; digits += 5)
        root.Add(Label(kLeft - 6, Y(digits) + 4, Ascii(std::to_string(digits)), "end"));
    root.Add(Label(kLeft, kTop - 12, u"platné číslice", "start"));
    root.Add(Label(kLeft + kWidth, kTop + kHeight + 36, u"bity přesnosti", "end"));
    // Each format where its precision lies, and the digits it can hold.
    std::string ceiling, textbook, stable;
    for (const PrecisionPoint& point : line) {
        const double bits = static_cast<double>(Traits(point.format).precision);
        const std::u16string name = Ascii(Traits(point.format).standard);
        root.Add(Label(X(bits), kTop + kHeight + 16, Ascii(std::to_string(Traits(point.format).precision)), "middle"));
        ceiling += svg::Number(X(bits)) + "," + svg::Number(Y(AllDigits(point.format))) + " ";
        if (const auto d = WorseDigits(point.textbook); d && point.textbook.failure == FailureClass::None)
            textbook += svg::Number(X(bits)) + "," + svg::Number(Y(std::min(*d, AllDigits(point.format)))) + " ";
        if (const auto d = WorseDigits(point.stable); d && point.stable.failure == FailureClass::None)
            stable += svg::Number(X(bits)) + "," + svg::Number(Y(std::min(*d, AllDigits(point.format)))) + " ";
    }
    const auto polyline = [&root](const std::string& points, const char* name, const char* colour, const char* dash) {
        if (points.empty()) return;
        svg::Element shape("polyline");
        shape.Set("class", name).Set("points", points.substr(0, points.size() - 1)).Set("fill", "none");
        shape.Set("stroke", colour).Set("stroke-width", 2.0);
        if (*dash) shape.Set("stroke-dasharray", dash);
        root.Add(std::move(shape));
    };
    polyline(ceiling, "ceiling", "#999", "4 4");
    polyline(stable, "stable", "#1a6", "");
    polyline(textbook, "textbook", "#c00", "");
    const double legend = kLeft + kWidth + 12;
    root.Add(Label(legend, kTop + 16, MethodCaption(Method::Textbook), "start").Set("fill", "#c00"));
    root.Add(Label(legend, kTop + 36, MethodCaption(Method::Stable), "start").Set("fill", "#1a6"));
    root.Add(Label(legend, kTop + 56, u"co formát pojme", "start").Set("fill", "#666"));
    return svg::Document(root);
}

}  // namespace kvadrat::lab
