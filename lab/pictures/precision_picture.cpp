// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/pictures/precision_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "lab/pictures/method_colours.h"
#include "lab/pictures/svg.h"
#include "lab/texts/lab_text.h"
#include "lab/texts/precision_picture_text.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

// Bits from 0 to 120 across, digits from 0 to 36 up.
constexpr double kMaxBits = 120, kMaxDigits = 36;
// Without a size: 696 pixels wide, the frame 252 high 40 below the top.
constexpr double kDefaultWidth = 696, kDefaultTop = 40, kDefaultFrame = 252;
constexpr double kMargin = 12, kSample = 22;
const char* const kCeilingColour = "#555";

struct Frame {
    double left, top, width, height;
    double X(double bits) const { return left + bits / kMaxBits * width; }
    double Y(double digits) const { return top + height - digits / kMaxDigits * height; }
    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
};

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

// The legend's entries: each line's sample and its words.
struct Entry {
    std::u16string words;
    const char* colour;
    double stroke;
    const char* dash;
};

}  // namespace

double PrecisionTextSize(PictureSize size) { return size.width > 0 ? TextSizeFor(size) : 13; }

std::string PrecisionSvg(const std::vector<PrecisionPoint>& line, PictureSize size) {
    const bool sized = size.width > 0;
    const double f = PrecisionTextSize(size);
    const double width = sized ? std::round(std::min(std::max(size.width, kNarrowest), kWidest)) : kDefaultWidth;
    const double row = std::round(1.3 * f);
    // The formats' names start below the lowest digits' label.
    const double first_row = row + 4;
    // Wider lines under narrower ones, the ceiling dashed on top: where
    // they coincide each shows beside the other.
    const Entry entries[] = {
        {MethodCaption(Method::Textbook), MethodColour(Method::Textbook), 3.5, ""},
        {MethodCaption(Method::Stable), MethodColour(Method::Stable), 6, ""},
        {PrecisionCeilingLegend(), kCeilingColour, 1.5, "4 4"},
    };
    double legend_words = 0;
    for (const Entry& entry : entries) legend_words = std::max(legend_words, TextWidth(entry.words, f));
    const double legend_width = kSample + 6 + legend_words;

    // The frame: the digits' labels on its left, the legend on its right
    // where that leaves it 300 pixels or more, else below.
    Frame frame{};
    frame.left = std::max(sized ? 0 : 56.0, std::ceil(TextWidth(u"35", f)) + 6 + kMargin);
    frame.top = sized ? std::round(3 * f) : kDefaultTop;
    const bool legend_right = width - frame.left - legend_width - 2 * kMargin >= 300;
    frame.width = width - frame.left - kMargin - (legend_right ? legend_width + kMargin : 0);

    // The formats' names under the axis, each at its bits, on the first row
    // where it stays apart from the names before it.
    struct Name {
        double x, y;
        std::u16string text;
    };
    std::vector<Name> names;
    std::vector<double> row_ends;
    std::vector<const PrecisionPoint*> by_bits;
    for (const PrecisionPoint& point : line) by_bits.push_back(&point);
    std::stable_sort(by_bits.begin(), by_bits.end(), [](const PrecisionPoint* p, const PrecisionPoint* q) {
        return Traits(p->format).precision < Traits(q->format).precision;
    });
    for (const PrecisionPoint* point : by_bits) {
        const std::u16string text = PrecisionFormatLabel(point->format);
        const double half = TextWidth(text, f) / 2;
        const double at = frame.X(static_cast<double>(Traits(point->format).precision));
        const double x = std::min(std::max(at, half + 2), width - half - 2);
        std::size_t k = 0;
        while (k < row_ends.size() && x - half < row_ends[k] + f / 2) ++k;
        if (k == row_ends.size()) row_ends.push_back(0);
        row_ends[k] = x + half;
        names.push_back({x, static_cast<double>(k), text});
    }
    const double rows = static_cast<double>(std::max<std::size_t>(row_ends.size(), 1));
    // Below the frame: the names' rows, the axis's name, the legend there.
    const double under = first_row + row * (rows - 1) + std::round(1.6 * f);
    const double legend_under = legend_right ? 0 : std::round(1.6 * f) * 3;
    if (!sized) {
        frame.height = kDefaultFrame;
    } else if (size.height > 0) {
        frame.height = std::max(
            120.0, std::round(std::min(size.height, kHighest)) - frame.top - under - legend_under - std::round(f));
    } else {
        frame.height = std::min(std::max(std::round(frame.width * 0.55), 160.0), 400.0);
    }
    const double height = frame.Bottom() + under + legend_under + std::round(f);

    svg::Element root("svg");
    root.Set("xmlns", "http://www.w3.org/2000/svg")
        .Set("role", "img")
        .Set("aria-labelledby", "precision-title precision-desc");
    root.Set("width", width).Set("height", height);
    root.Set("viewBox", "0 0 " + svg::Number(width) + " " + svg::Number(height));
    root.Set("font-family", "DejaVu Sans, Liberation Sans, sans-serif").Set("font-size", f);

    // The data first: each formula's points and the ceiling, then the words
    // that say them.
    std::string ceiling, textbook, stable;
    std::vector<std::u16string> ceiling_words, textbook_words, stable_words;
    struct Point {
        Method method;
        double x, y;
        std::u16string words;
    };
    std::vector<Point> points;
    for (const PrecisionPoint& point : line) {
        const double bits = static_cast<double>(Traits(point.format).precision);
        const int holds = AllDigits(point.format);
        ceiling += svg::Number(frame.X(bits)) + "," + svg::Number(frame.Y(holds)) + " ";
        ceiling_words.push_back(PrecisionEntry(point.format, holds, FailureClass::None));
        const std::optional<int> t = Drawn(point.textbook, point.format), s = Drawn(point.stable, point.format);
        textbook_words.push_back(PrecisionEntry(point.format, t, point.textbook.failure));
        stable_words.push_back(PrecisionEntry(point.format, s, point.stable.failure));
        if (t) {
            textbook += svg::Number(frame.X(bits)) + "," + svg::Number(frame.Y(*t)) + " ";
            points.push_back({Method::Textbook, frame.X(bits), frame.Y(*t), textbook_words.back()});
        }
        if (s) {
            stable += svg::Number(frame.X(bits)) + "," + svg::Number(frame.Y(*s)) + " ";
            points.push_back({Method::Stable, frame.X(bits), frame.Y(*s), stable_words.back()});
        }
    }
    const std::u16string desc = PrecisionIntro() + u" " + PrecisionFormulaSentence(Method::Textbook, textbook_words) +
                                u" " + PrecisionFormulaSentence(Method::Stable, stable_words) + u" " +
                                PrecisionCeilingSentence(ceiling_words);

    root.Add(std::move(svg::Element("title").Set("id", "precision-title").Text(Utf16ToUtf8(PrecisionTitle()))));
    root.Add(std::move(svg::Element("desc").Set("id", "precision-desc").Text(Utf16ToUtf8(desc))));
    svg::Element box("rect");
    box.Set("x", frame.left).Set("y", frame.top).Set("width", frame.width).Set("height", frame.height);
    box.Set("fill", "#fff").Set("stroke", "#999");
    root.Add(std::move(box));
    const double baseline = std::round(0.35 * f);
    for (int digits = 0; digits <= 35; digits += 5)
        root.Add(Label(frame.left - 6, frame.Y(digits) + baseline, Ascii(std::to_string(digits)), "end"));
    root.Add(Label(frame.left, frame.top - std::round(0.9 * f), PrecisionDigitsAxis(), "start"));
    // Each format where its precision lies: a tick on the axis, its name
    // below on its row.
    for (const PrecisionPoint& point : line) {
        const double x = frame.X(static_cast<double>(Traits(point.format).precision));
        svg::Element tick("line");
        tick.Set("class", "format-tick").Set("x1", x).Set("y1", frame.Bottom()).Set("x2", x);
        tick.Set("y2", frame.Bottom() + 4).Set("stroke", "#999");
        root.Add(std::move(tick));
    }
    for (const Name& name : names)
        root.Add(Label(name.x, frame.Bottom() + first_row + row * name.y, name.text, "middle").Set("class", "format"));
    const double axis_name = frame.Bottom() + first_row + row * (rows - 1) + std::round(1.6 * f);
    root.Add(Label(frame.Right(), axis_name, PrecisionBitsAxis(), "end"));

    const auto polyline = [&root](const std::string& list, const char* name, const Entry& entry) {
        if (list.empty()) return;
        svg::Element shape("polyline");
        shape.Set("class", name).Set("points", list.substr(0, list.size() - 1)).Set("fill", "none");
        shape.Set("stroke", entry.colour).Set("stroke-width", entry.stroke);
        if (*entry.dash) shape.Set("stroke-dasharray", entry.dash);
        root.Add(std::move(shape));
    };
    polyline(stable, "stable", entries[1]);
    polyline(textbook, "textbook", entries[0]);
    // Each point with its format's name, the wider stable one under.
    for (const Method method : {Method::Stable, Method::Textbook})
        for (const Point& point : points) {
            if (point.method != method) continue;
            svg::Element dot("circle");
            dot.Set("class", "point").Set("cx", point.x).Set("cy", point.y);
            dot.Set("r", method == Method::Stable ? 4.5 : 3.0).Set("fill", MethodColour(method));
            dot.Add(std::move(svg::Element("title").Text(Utf16ToUtf8(MethodCaption(method) + u": " + point.words))));
            root.Add(std::move(dot));
        }
    polyline(ceiling, "ceiling", entries[2]);

    // The legend: a sample of each line, then its words in its colour.
    const double legend_x = legend_right ? frame.Right() + kMargin : kMargin;
    double legend_y = legend_right ? frame.top + std::round(1.2 * f) : axis_name + std::round(1.6 * f);
    for (const Entry& entry : entries) {
        svg::Element sample("line");
        sample.Set("x1", legend_x).Set("y1", legend_y - std::round(0.35 * f)).Set("x2", legend_x + kSample);
        sample.Set("y2", legend_y - std::round(0.35 * f)).Set("stroke", entry.colour).Set("stroke-width", entry.stroke);
        if (*entry.dash) sample.Set("stroke-dasharray", entry.dash);
        root.Add(std::move(sample));
        root.Add(Label(legend_x + kSample + 6, legend_y, entry.words, "start").Set("fill", entry.colour));
        legend_y += std::round(1.6 * f);
    }
    return svg::Document(root);
}

}  // namespace kvadrat::lab
