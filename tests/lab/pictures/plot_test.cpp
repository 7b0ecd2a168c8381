// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's picture read back from its SVG with expat and checked against
// exact rationals: every mark, tick and sample maps back through its panel's
// axes to its value within half a pixel, the exact roots' marks lie where
// the exact curve changes sign, and no document is malformed or writes a
// value that is not finite.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "lab/compare/compare.h"
#include "lab/pictures/plot.h"
#include "lab/pictures/plot_svg.h"
#include "lab/texts/lab_text.h"
#include "rational.h"
#include "solver/extended.h"
#include "solver/format_settings.h"
#include "solver/real_to_text.h"
#include "solver/text_to_real.h"
#include "solver/utf.h"
#include "svg_tree.h"

namespace kvadrat::lab_check {
namespace {

using lab::Method;
using lab::PanelKind;
using lab::RootKind;

Rational Exact(Extended x) {
    const std::optional<Image> image = ParseH80(ToH80(x));
    EXPECT_TRUE(image && image->kind == Image::Class::Finite) << ToH80(x);
    return image ? image->value : Rational();
}

Rational ExactDouble(double x) { return Exact(Extended(x)); }

// A pixel coordinate as the document writes it ("123.45").
Rational Pixel(const std::string& text) {
    const std::optional<Decimal> decimal = ParseDecimal(text, ".");
    EXPECT_TRUE(decimal) << text;
    return decimal ? decimal->value : Rational();
}

std::pair<Rational, Rational> Translation(const std::string& transform) {
    const std::regex pattern(R"(translate\((\S+) (\S+)\))");
    std::smatch match;
    EXPECT_TRUE(std::regex_match(transform, match, pattern)) << transform;
    if (match.size() != 3) return {};
    return {Pixel(match[1]), Pixel(match[2])};
}

// A panel's axes in exact rationals.
struct Axes {
    Rational x0, x1, y0, y1, left, right, top, bottom;

    explicit Axes(const lab::PlotPanel& panel)
        : x0(Exact(panel.x_min)),
          x1(Exact(panel.x_max)),
          y0(Exact(panel.y_min)),
          y1(Exact(panel.y_max)),
          left(ExactDouble(panel.left)),
          right(ExactDouble(panel.right)),
          top(ExactDouble(panel.top)),
          bottom(ExactDouble(panel.bottom)) {}

    Rational X(const Rational& px) const { return x0 + (px - left) / (right - left) * (x1 - x0); }
    Rational Y(const Rational& py) const { return y0 + (bottom - py) / (bottom - top) * (y1 - y0); }
    Rational Px(const Rational& x) const { return left + (x - x0) / (x1 - x0) * (right - left); }
    Rational Py(const Rational& y) const { return bottom - (y - y0) / (y1 - y0) * (bottom - top); }
};

bool WithinHalf(const Rational& a, const Rational& b) { return (a - b).Abs() <= Rational(1) / Rational(2); }

struct Case {
    const char* name;
    const char* a;
    const char* b;
    const char* c;
    char separator;
    // The panels after the overview, in order.
    std::vector<PanelKind> zooms;
};

void PrintTo(const Case& row, std::ostream* out) { *out << row.a << "; " << row.b << "; " << row.c; }

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // The lab's golden rows.
        {"small root", "1", "100000000", "1", ',', {PanelKind::RootZoom}},
        {"huge b", "1", "1E154", "1", '.', {PanelKind::RootZoom}},
        {"fibonacci", "2971215073", "-3672623806", "1134903170", ',', {}},
        {"hidden pair", "7778742049", "-9615053952", "2971215073", ',', {PanelKind::VertexZoom}},
        // The three ordinary kinds.
        {"two real", "1", "-3", "2", ',', {}},
        {"double", "1", "2", "1", ',', {}},
        {"complex", "1", "1", "1", '.', {}},
        // A line.
        {"line", "0", "2", "-4", ',', {}},
        // The ends of the double range.
        {"subnormal a", "4.9E-324", "1", "1", ',', {}},
        {"subnormal all", "4.9E-324", "4.9E-324", "4.9E-324", ',', {PanelKind::VertexZoom}},
        {"huge all", "1E308", "1E308", "1E308", ',', {}},
        {"huge a tiny c", "1E308", "1", "4.9E-324", ',', {}},
        {"tiny a huge b", "4.9E-324", "1E308", "1", ',', {}},
    };
    return cases;
}

// The comparison of a case, read as button 2 reads it, and the stored
// coefficients.
struct Prepared {
    lab::Comparison comparison;
    double a = 0, b = 0, c = 0;
};

Prepared Prepare(const char* a, const char* b, const char* c) {
    const TFormatSettings kept = CurrentFormatSettings;
    CurrentFormatSettings = TFormatSettings{u'.'};
    Prepared out;
    const auto text = [](const char* s) { return std::u16string(s, s + std::strlen(s)); };
    out.comparison = lab::CompareFormulas(text(a), text(b), text(c), CurrentFormatSettings);
    double* stored[] = {&out.a, &out.b, &out.c};
    const char* texts[] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        try {
            Store(*stored[k], LocaleTextToReal(text(texts[k]), CurrentFormatSettings));
        } catch (...) {
            *stored[k] = 0;
        }
    }
    CurrentFormatSettings = kept;
    return out;
}

Rational F(const Prepared& p, const Rational& x) {
    return (ExactDouble(p.a) * x + ExactDouble(p.b)) * x + ExactDouble(p.c);
}

// Where a row's root lands on the axis: re + im.
Rational Landing(const lab::Root& root) { return Exact(root.real.ToExtended()) + Exact(root.imaginary.ToExtended()); }

// No "NAN", "INF" or alike as a word of any text or attribute.
void ExpectNoNonFinite(const Node& node) {
    const std::regex word(R"((^|[^A-Za-z])(nan|inf|infinity)([^A-Za-z]|$))", std::regex::icase);
    EXPECT_FALSE(std::regex_search(node.text, word)) << node.name << ": " << node.text;
    for (const auto& [key, value] : node.attributes)
        EXPECT_FALSE(std::regex_search(value, word)) << key << "=" << value;
    for (const Node& child : node.children) ExpectNoNonFinite(child);
}

class PlotCaseTest : public testing::TestWithParam<Case> {};

TEST_P(PlotCaseTest, EveryPixelMapsBackToItsExactValue) {
    const Case& row = GetParam();
    const Prepared prepared = Prepare(row.a, row.b, row.c);
    const TFormatSettings settings{static_cast<char16_t>(row.separator)};
    const lab::Plot plot = lab::MakePlot(prepared.comparison, prepared.a, prepared.b, prepared.c, settings);
    ASSERT_FALSE(plot.no_plot) << Utf16ToUtf8(*plot.no_plot);
    const std::string document = lab::PlotSvg(plot);
    const std::optional<Node> svg = Parse(document);
    ASSERT_TRUE(svg);
    EXPECT_EQ(svg->name, "svg");
    EXPECT_EQ(svg->Attribute("role"), "img");
    ASSERT_EQ(svg->All("title").size(), 1u);
    ASSERT_EQ(svg->All("desc").size(), 1u);
    EXPECT_FALSE(svg->All("desc")[0]->text.empty());
    ExpectNoNonFinite(*svg);

    const std::vector<const Node*> panels = svg->All("g", "panel");
    ASSERT_EQ(panels.size(), plot.panels.size());
    ASSERT_EQ(plot.panels.size(), row.zooms.size() + 1);
    EXPECT_EQ(plot.panels[0].kind, PanelKind::Overview);
    for (std::size_t k = 0; k < row.zooms.size(); ++k) EXPECT_EQ(plot.panels[k + 1].kind, row.zooms[k]) << k;

    const lab::RootsRow& exact_row = prepared.comparison.rows.back();
    const bool complex = exact_row.kind == RootKind::ComplexPair;
    const bool quadratic = prepared.a != 0;
    const Rational two_a = Rational(2) * ExactDouble(prepared.a);
    const Rational vertex_x = quadratic ? -ExactDouble(prepared.b) / two_a : Rational();
    const Rational vertex_y = quadratic ? F(prepared, vertex_x) : Rational();
    const auto curve = [&](const Rational& x, bool mirrored) {
        return mirrored ? Rational(2) * vertex_y - F(prepared, x) : F(prepared, x);
    };

    for (std::size_t p = 0; p < panels.size(); ++p) {
        SCOPED_TRACE("panel " + std::to_string(p));
        const Node& panel = *panels[p];
        const Axes axes(plot.panels[p]);
        const Rational axis_py = axes.Py(Rational(0));

        // Ticks: the label is the writer's text of the tick's value, and it
        // names the place where its line is drawn.
        for (const Node* tick : panel.All("g", "tick")) {
            const bool x_axis = tick->Attribute("data-axis") == "x";
            const Node& line = tick->children.at(0);
            const Node& label = tick->children.at(1);
            const std::optional<Decimal> value = ParseDecimal(label.text, std::string(1, row.separator));
            ASSERT_TRUE(value) << label.text;
            const Rational drawn = Pixel(line.Attribute(x_axis ? "x1" : "y1"));
            EXPECT_TRUE(WithinHalf(x_axis ? axes.Px(value->value) : axes.Py(value->value), drawn)) << label.text;
            bool named = false;
            for (const lab::PlotTick& t : x_axis ? plot.panels[p].x_ticks : plot.panels[p].y_ticks)
                named = named || Utf16ToUtf8(RealToGeneralText(t.value, settings)) == label.text;
            EXPECT_TRUE(named) << label.text;
        }

        // The curve: each sample inside the area is the exact value there.
        for (const Node* line : panel.All("polyline")) {
            const bool mirrored = line->Attribute("class") == "mirror";
            EXPECT_TRUE(!mirrored || complex);
            std::string points = line->Attribute("points");
            const std::regex pair(R"((\S+),(\S+))");
            int inside = 0;
            for (std::sregex_iterator it(points.begin(), points.end(), pair), end; it != end; ++it) {
                const Rational px = Pixel((*it)[1]), py = Pixel((*it)[2]);
                const Rational expected = axes.Py(curve(axes.X(px), mirrored));
                if (expected >= axes.top && expected <= axes.bottom) {
                    EXPECT_TRUE(WithinHalf(py, expected)) << (*it)[0] << " wants " << expected.Approximate();
                    ++inside;
                } else {
                    // Held just outside the area, on the side the value lies.
                    EXPECT_EQ(expected < axes.top, py < axes.top) << (*it)[0];
                }
            }
            EXPECT_GT(inside, 0) << line->Attribute("class");
        }

        // Marks: on the axis, where their answer lands.
        int exact_marks = 0;
        for (const Node* mark : panel.All("g", "mark")) {
            const auto [px, py] = Translation(mark->Attribute("transform"));
            EXPECT_TRUE(WithinHalf(py, axis_py));
            const std::string method = mark->Attribute("data-method");
            const int root = std::stoi(mark->Attribute("data-root"));
            const lab::RootsRow* source = nullptr;
            for (const lab::RootsRow& r : prepared.comparison.rows)
                if (method == Utf16ToUtf8(lab::MethodCaption(r.method))) source = &r;
            ASSERT_NE(source, nullptr) << method;
            const std::optional<lab::Root>& value = root == 1 ? source->x1 : source->x2;
            ASSERT_TRUE(value) << method << root;
            EXPECT_TRUE(WithinHalf(px, axes.Px(Landing(*value)))) << method << root;
            if (source->method != Method::Exact) continue;
            // The exact curve (the mirrored one for a pair) changes sign
            // within half a pixel of it; a double root is where f is 0.
            ++exact_marks;
            const Rational half(Rational(1) / Rational(2));
            const Rational below = curve(axes.X(px - half), complex), above = curve(axes.X(px + half), complex);
            if (exact_row.kind == RootKind::Double) {
                EXPECT_TRUE(axes.X(px - half) <= vertex_x && vertex_x <= axes.X(px + half));
            } else {
                EXPECT_LE(below.Sign() * above.Sign(), 0) << method << root;
            }
        }
        if (plot.panels[p].kind == PanelKind::Overview) {
            EXPECT_EQ(exact_marks, exact_row.kind == RootKind::Double || !quadratic ? 1 : 2);
        }

        for (const Node* vertex : panel.All("g", "vertex")) {
            ASSERT_TRUE(quadratic);
            const auto [px, py] = Translation(vertex->Attribute("transform"));
            EXPECT_TRUE(WithinHalf(px, axes.Px(vertex_x)));
            EXPECT_TRUE(WithinHalf(py, axes.Py(vertex_y)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotCaseTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Every button reports the double root 0,618033988749895, yet the true
// parabola stays above the axis: the vertex zoom shows it.
TEST(PlotTest, VertexZoomShowsTheParabolaAboveTheAxis) {
    const Prepared prepared = Prepare("7778742049", "-9615053952", "2971215073");
    const lab::Plot plot =
        lab::MakePlot(prepared.comparison, prepared.a, prepared.b, prepared.c, TFormatSettings{u','});
    const std::optional<Node> svg = Parse(lab::PlotSvg(plot));
    ASSERT_TRUE(svg);
    const std::vector<const Node*> panels = svg->All("g", "panel");
    ASSERT_EQ(panels.size(), 2u);
    ASSERT_EQ(panels[1]->Attribute("data-kind"), "vertex-zoom");
    const Axes axes(plot.panels[1]);
    const Rational axis_py = axes.Py(Rational(0));

    // The lowest point of the exact curve there is above the axis.
    const Node* curve = panels[1]->All("polyline", "curve").at(0);
    const std::string points = curve->Attribute("points");
    const std::regex pair(R"((\S+),(\S+))");
    Rational lowest_value;
    bool first = true;
    for (std::sregex_iterator it(points.begin(), points.end(), pair), end; it != end; ++it) {
        const Rational py = Pixel((*it)[2]);
        EXPECT_LT(py, axis_py) << (*it)[0];  // the screen's y grows downwards
        const Rational value = F(prepared, axes.X(Pixel((*it)[1])));
        if (first || value < lowest_value) lowest_value = value;
        first = false;
    }
    EXPECT_GT(lowest_value.Sign(), 0);
    const std::vector<const Node*> vertex = panels[1]->All("g", "vertex");
    ASSERT_EQ(vertex.size(), 1u);
    EXPECT_LT(Translation(vertex[0]->Attribute("transform")).second, axis_py);

    // Each button's mark lies on the axis, at the double root it reports.
    const Rational reported = ExactDouble(0.618033988749895);
    int buttons = 0;
    for (const Node* mark : panels[1]->All("g", "mark")) {
        const std::string method = mark->Attribute("data-method");
        if (method == Utf16ToUtf8(lab::MethodCaption(Method::Stable)) ||
            method == Utf16ToUtf8(lab::MethodCaption(Method::Exact)))
            continue;
        ++buttons;
        const auto [px, py] = Translation(mark->Attribute("transform"));
        EXPECT_TRUE(WithinHalf(py, axis_py)) << method;
        EXPECT_TRUE(WithinHalf(px, axes.Px(reported))) << method;
    }
    EXPECT_EQ(buttons, 6);  // x1 and x2 of each
    for (const lab::RootsRow& row : prepared.comparison.rows) {
        if (row.method == Method::Button2) {
            EXPECT_EQ(Utf16ToUtf8(row.x1_text), "0.618033988749895");
        }
    }
}

// Buttons 2 and 3 put x1 about 291 orders of magnitude away: an arrow at
// the zoom's edge says so in words.
TEST(PlotTest, AbsurdlyFarAnswerGetsAnArrow) {
    const Prepared prepared = Prepare("1", "1E154", "1");
    const lab::Plot plot =
        lab::MakePlot(prepared.comparison, prepared.a, prepared.b, prepared.c, TFormatSettings{u','});
    ASSERT_EQ(plot.panels.size(), 2u);
    const lab::PlotPanel& zoom = plot.panels[1];
    ASSERT_EQ(zoom.kind, PanelKind::RootZoom);
    ASSERT_EQ(zoom.arrows.size(), 1u);
    const lab::PlotArrow& arrow = zoom.arrows[0];
    EXPECT_EQ(arrow.methods, (std::vector<Method>{Method::Button2, Method::Button3}));
    EXPECT_TRUE(arrow.left);
    // log10(1.5736E137 / half the zoom's width), decided exactly.
    const Rational half = (Exact(zoom.x_max) - Exact(zoom.x_min)) / Rational(2);
    const Rational distance =
        (Exact(arrow.value) - Exact(prepared.comparison.rows.back().x1->real.ToExtended())).Abs() / half;
    EXPECT_EQ(arrow.orders, FloorLog10(distance));
    EXPECT_EQ(arrow.orders, 291);
    const std::optional<Node> svg = Parse(lab::PlotSvg(plot));
    ASSERT_TRUE(svg);
    const std::vector<const Node*> arrows = svg->All("g", "arrow");
    ASSERT_EQ(arrows.size(), 1u);
    std::string words;
    for (const Node* text : arrows[0]->All("text")) words += text->text + "\n";
    EXPECT_NE(words.find("o 291 řádů dál vlevo"), std::string::npos) << words;
    EXPECT_NE(words.find("x1 = -1,57360583809999E137"), std::string::npos) << words;
    // Button 1's x1 = 0 is off by the root's own size: the zoom shows it.
    bool zero_shown = false;
    for (const lab::PlotMark& mark : zoom.marks)
        zero_shown = zero_shown || (mark.method == Method::Button1 && mark.root == 1);
    EXPECT_TRUE(zero_shown);
}

// Nothing to draw: the document says why in one sentence, and is still a
// well-formed picture.
TEST(PlotTest, NothingToPlotSaysWhy) {
    const struct {
        const char *a, *b, *c;
        const char* words;
    } cases[] = {
        {"x", "1", "1", "nejsou čísla"},
        {"1", "", "1", "nejsou čísla"},
        {"0", "0", "1", "a = b = 0 a c ≠ 0"},
        {"0", "0", "0", "každé x"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.a) + "; " + row.b + "; " + row.c);
        const Prepared prepared = Prepare(row.a, row.b, row.c);
        const lab::Plot plot =
            lab::MakePlot(prepared.comparison, prepared.a, prepared.b, prepared.c, TFormatSettings{});
        ASSERT_TRUE(plot.no_plot);
        EXPECT_TRUE(plot.panels.empty());
        const std::optional<Node> svg = Parse(lab::PlotSvg(plot));
        ASSERT_TRUE(svg);
        EXPECT_EQ(svg->Attribute("role"), "img");
        const std::vector<const Node*> texts = svg->All("text", "no-plot");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0]->text.find(row.words), std::string::npos) << texts[0]->text;
        EXPECT_EQ(svg->All("desc").at(0)->text, texts[0]->text);
    }
}

// Rows without roots have no marks: a = 0 fails in every button and in the
// stable formula, and only the line's root is marked.
TEST(PlotTest, RowsWithoutRootsHaveNoMarks) {
    const Prepared prepared = Prepare("0", "2", "-4");
    const lab::Plot plot =
        lab::MakePlot(prepared.comparison, prepared.a, prepared.b, prepared.c, TFormatSettings{u','});
    ASSERT_EQ(plot.kind, RootKind::Linear);
    for (const lab::RootsRow& row : prepared.comparison.rows) {
        if (row.method != Method::Exact) {
            EXPECT_FALSE(row.x1) << Utf16ToUtf8(lab::MethodCaption(row.method));
        }
    }
    ASSERT_EQ(plot.panels.size(), 1u);
    ASSERT_EQ(plot.panels[0].marks.size(), 1u);
    EXPECT_EQ(plot.panels[0].marks[0].method, Method::Exact);
    EXPECT_EQ(Exact(plot.panels[0].marks[0].value), Rational(2));
    EXPECT_FALSE(plot.panels[0].vertex);
}

}  // namespace
}  // namespace kvadrat::lab_check
