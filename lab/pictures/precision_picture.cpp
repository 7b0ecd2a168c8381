// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/pictures/precision_picture.h"

#include <algorithm>
#include <optional>

#include "lab/pictures/method_colours.h"
#include "lab/pictures/svg.h"
#include "lab/texts/lab_text.h"
#include "lab/texts/precision_picture_text.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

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

// Where a formula's line passes in a format: the digits of its worse root,
// at most those the format holds; none for a failure or a row without roots.
std::optional<int> Drawn(const RootsRow& row, Format format) {
    if (row.failure != FailureClass::None || (!row.x1_digits && !row.x2_digits)) return std::nullopt;
    const int worse = std::min(row.x1_digits.value_or(99), row.x2_digits.value_or(99));
    return std::min(worse, AllDigits(format));
}

}  // namespace

std::string PrecisionSvg(const std::vector<PrecisionPoint>& line) {
    svg::Element root("svg");
    root.Set("xmlns", "http://www.w3.org/2000/svg")
        .Set("role", "img")
        .Set("aria-labelledby", "precision-title precision-desc");
    root.Set("width", kLeft + kWidth + 160).Set("height", kTop + kHeight + 48);
    root.Set("viewBox", "0 0 " + svg::Number(kLeft + kWidth + 160) + " " + svg::Number(kTop + kHeight + 48));
    root.Set("font-family", "DejaVu Sans, Liberation Sans, sans-serif").Set("font-size", 13.0);

    // The data first: each formula's points and the ceiling, then the words
    // that say them.
    std::string ceiling, textbook, stable;
    std::vector<std::u16string> ceiling_words, textbook_words, stable_words;
    for (const PrecisionPoint& point : line) {
        const double bits = static_cast<double>(Traits(point.format).precision);
        const int holds = AllDigits(point.format);
        ceiling += svg::Number(X(bits)) + "," + svg::Number(Y(holds)) + " ";
        ceiling_words.push_back(PrecisionEntry(point.format, holds, FailureClass::None));
        const std::optional<int> t = Drawn(point.textbook, point.format), s = Drawn(point.stable, point.format);
        if (t) textbook += svg::Number(X(bits)) + "," + svg::Number(Y(*t)) + " ";
        if (s) stable += svg::Number(X(bits)) + "," + svg::Number(Y(*s)) + " ";
        textbook_words.push_back(PrecisionEntry(point.format, t, point.textbook.failure));
        stable_words.push_back(PrecisionEntry(point.format, s, point.stable.failure));
    }
    const std::u16string desc = PrecisionIntro() + u" " + PrecisionFormulaSentence(Method::Textbook, textbook_words) +
                                u" " + PrecisionFormulaSentence(Method::Stable, stable_words) + u" " +
                                PrecisionCeilingSentence(ceiling_words);

    root.Add(std::move(svg::Element("title").Set("id", "precision-title").Text(Utf16ToUtf8(PrecisionTitle()))));
    root.Add(std::move(svg::Element("desc").Set("id", "precision-desc").Text(Utf16ToUtf8(desc))));
    svg::Element frame("rect");
    frame.Set("x", kLeft).Set("y", kTop).Set("width", kWidth).Set("height", kHeight);
    frame.Set("fill", "#fff").Set("stroke", "#999");
    root.Add(std::move(frame));
    for (int digits = 0; digits <= 35; digits += 5)
        root.Add(Label(kLeft - 6, Y(digits) + 4, Ascii(std::to_string(digits)), "end"));
    root.Add(Label(kLeft, kTop - 12, PrecisionDigitsAxis(), "start"));
    root.Add(Label(kLeft + kWidth, kTop + kHeight + 36, PrecisionBitsAxis(), "end"));
    // Each format where its precision lies.
    for (const PrecisionPoint& point : line) {
        const long bits = Traits(point.format).precision;
        root.Add(Label(X(static_cast<double>(bits)), kTop + kHeight + 16, Ascii(std::to_string(bits)), "middle"));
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
    polyline(stable, "stable", MethodColour(Method::Stable), "");
    polyline(textbook, "textbook", MethodColour(Method::Textbook), "");
    const double legend = kLeft + kWidth + 12;
    root.Add(
        Label(legend, kTop + 16, MethodCaption(Method::Textbook), "start").Set("fill", MethodColour(Method::Textbook)));
    root.Add(
        Label(legend, kTop + 36, MethodCaption(Method::Stable), "start").Set("fill", MethodColour(Method::Stable)));
    root.Add(Label(legend, kTop + 56, PrecisionCeilingLegend(), "start").Set("fill", "#666"));
    return svg::Document(root);
}

}  // namespace kvadrat::lab
