// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/pictures/plot.h"

#include <gmp.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <utility>

#include "lab/numbers/mp_values.h"
#include "lab/texts/plot_text.h"
#include "solver/real_to_text.h"

namespace kvadrat::lab {
namespace {

// Without a size each panel is 640 × 360 logical pixels; the area that maps
// values leaves room on the left for the longest number the writer writes
// (22 characters at about 6 pixels each), below for the x ticks' labels,
// above for the heading. A size lays the same out with the room each text
// takes at its font.
constexpr long kDefaultWidth = 640;
constexpr long kSampleStep = 2;
constexpr long kRightMargin = 12, kHeadingLeft = 12;
constexpr long kLegendShape = 24, kLegendText = 16;
// Which answers are off their root and which zooms a plot has are decided
// at the width of 640 pixels' area, so that every size shows the same panels.
constexpr long kDecisionPixels = 488;
// Answers shown in one zoom are at most this many times farther from the
// root than the nearest one; beyond, the nearest could not be told from the
// root, so the farther ones get an arrow instead.
constexpr long kSameScale = 100;

// Every value of the picture is a dyadic rational of the coefficients, exact
// whatever its exponent.
using Q = Rational;

// In hundredths of a pixel, as the document writes it: exact up to the last
// conversion, so that every CPU writes the same digits.
double Pixel(const Q& x) {
    constexpr long kFar = 100'000;
    const Q held = std::min(std::max(x, Q(-kFar)), Q(kFar));
    return (held * Q(100) + Q(1) / Q(2)).Floor().IntegerToDouble() / 100;
}

// ⌊log10 x⌋ of x > 0; 0 for any other x.
long FloorLog10(const Q& x) {
    if (x.Sign() <= 0) return 0;
    const long long bits = static_cast<long long>(mpz_sizeinbase(mpq_numref(x.get()), 2)) -
                           static_cast<long long>(mpz_sizeinbase(mpq_denref(x.get()), 2));
    // log10(2) < 0.30103: a start within a step or two of the answer.
    auto k = static_cast<long>(bits * 30103 / 100000);
    while (x < Q::Pow10(k)) --k;
    while (x >= Q::Pow10(k + 1)) ++k;
    return k;
}

Q Min(const std::vector<Q>& values) { return *std::min_element(values.begin(), values.end()); }
Q Max(const std::vector<Q>& values) { return *std::max_element(values.begin(), values.end()); }

bool IsQuadraticKind(RootKind kind) {
    return kind == RootKind::TwoReal || kind == RootKind::Double || kind == RootKind::ComplexPair;
}

// A root as the boxes write it: re+i·im, re–i·im for a pair.
std::u16string RootText(const Root& root, const TFormatSettings& settings) {
    const std::u16string real = RealToGeneralText(root.real.ToExtended(), settings);
    if (root.imaginary.IsZero()) return real;
    if (root.imaginary.SignBit()) return real + u"\u2013i" + RealToGeneralText(-root.imaginary.ToExtended(), settings);
    return real + u"+i" + RealToGeneralText(root.imaginary.ToExtended(), settings);
}

PlotAnswer Answer(Method method, int root, std::u16string text) {
    PlotAnswer answer;
    answer.method = method;
    answer.root = root;
    answer.text = std::move(text);
    return answer;
}

// Where a root lands on the axis: re + im (im with its sign).
Q Position(const Root& root) { return Q::Of(root.real) + Q::Of(root.imaginary); }

// The interval holding points, widened to at least relative·max|point| (and
// to 1 when everything is zero) and padded by an eighth on each side; a
// single point gets its own size on each side.
std::pair<Q, Q> Frame(const std::vector<Q>& points, const Q& relative) {
    Q low = Min(points), high = Max(points);
    Q size = high - low, largest = 0;
    for (const Q& p : points) largest = std::max(largest, p.Abs());
    const bool single = size.Sign() == 0;
    if (single) size = largest;
    size = std::max(size, largest * relative);
    if (size.Sign() == 0) size = 1;
    const Q pad = single ? size : size / Q(8);
    return {low - pad, high + pad};
}

// 2^-n.
Q Binary(long n) {
    Q x = 1;
    for (long k = 0; k < n; ++k) x = x / Q(2);
    return x;
}

long Round(double x) { return std::lround(x); }

// Where a picture's parts go, for the size a front end gives.
struct Layout {
    bool sized = false;
    long width = kDefaultWidth;
    PlotLettering lettering;
    long heading_first = 24;  // the heading's first baseline below the panel's start
    long heading_line = 15;   // between a wrapped heading's lines
    long heading_gap = 20;    // from the heading's last baseline to the area
    long area = 272;          // the area's height
    long below = 44;          // from the area to the next panel
    long least_left = 140;    // the area's left edge at least
    long legend_line = 18;    // between the legend's entries
    long arrow_first = 16, arrow_step = 32;
    long note_line = 16;
    long x_ticks = 6, y_ticks = 5;
    long no_plot_first = 34, no_plot_height = 60;
};

Layout LayoutFor(PictureSize size) {
    Layout layout;
    if (size.width <= 0) return layout;
    const double f = TextSizeFor(size);
    layout.sized = true;
    layout.width = Round(std::min(std::max(size.width, kNarrowest), kWidest));
    layout.lettering = {f, static_cast<double>(Round(1.3 * f)), static_cast<double>(Round(1.3 * f) + 3),
                        static_cast<double>(Round(0.35 * f))};
    layout.heading_first = Round(2.0 * f);
    layout.heading_line = Round(1.35 * f);
    layout.heading_gap = Round(1.7 * f);
    layout.area = std::min<long>(std::max<long>(Round(0.45 * static_cast<double>(layout.width)), 160), 400);
    layout.below = Round(3.5 * f);
    layout.least_left = Round(3 * f);
    layout.legend_line = Round(1.5 * f);
    layout.arrow_first = Round(1.4 * f);
    layout.arrow_step = 2 * Round(1.3 * f) + Round(0.4 * f);
    layout.note_line = Round(1.4 * f);
    const long across = layout.width - layout.least_left - kRightMargin;
    layout.x_ticks = std::min<long>(std::max<long>(across / 90, 3), 6);
    layout.y_ticks = std::min<long>(std::max<long>(layout.area / 50, 3), 5);
    layout.no_plot_first = Round(2.5 * f);
    return layout;
}

struct Scene {
    Q a, b, c, vertex_x, vertex_y;
    bool quadratic = false, complex = false;
    std::vector<Q> exact;    // the exact roots' positions, as Plot::exact
    std::vector<Q> answers;  // as Plot::answers; zero where not finite

    Q F(const Q& x) const { return (a * x + b) * x + c; }
    Q Mirrored(const Q& x) const { return Q(2) * vertex_y - F(x); }
};

// Which curves a panel's y range is made to show.
enum class Fit { Both, Curve, Mirror };

struct PanelPlan {
    PanelKind kind = PanelKind::Overview;
    int root = 0;
    Q x_low, x_high;
    Fit fit = Fit::Both;
    // Answers that get an arrow when they lie beyond the panel, and the point
    // their distance is told from.
    std::vector<bool> arrows;
    Q reference;
};

class PanelMaker {
public:
    PanelMaker(const Scene& scene, Plot& plot, const TFormatSettings& settings, const Layout& layout)
        : scene_(scene), plot_(plot), settings_(settings), layout_(layout) {}

    // The panel whose area spans top … top + area and from
    // left to the picture's right margin.
    PlotPanel Make(const PanelPlan& plan, long top, long left, long area) {
        left_ = left;
        right_ = layout_.width - kRightMargin;
        top_ = top;
        area_ = area;
        PlotPanel panel;
        panel.kind = plan.kind;
        panel.root = plan.root;
        panel.left = static_cast<double>(left_);
        panel.right = static_cast<double>(right_);
        panel.top = static_cast<double>(top_);
        panel.bottom = static_cast<double>(top_ + area_);
        panel.x_min = plan.x_low.Rounded();
        panel.x_max = plan.x_high.Rounded();
        x0_ = Q::Of(panel.x_min);
        x1_ = Q::Of(panel.x_max);

        const long samples = (right_ - left_) / kSampleStep;
        std::vector<Q> xs, fs, gs;
        for (long i = 0; i <= samples; ++i) {
            xs.push_back(x0_ + (x1_ - x0_) * Q(i) / Q(samples));
            fs.push_back(scene_.F(xs.back()));
            if (scene_.complex) gs.push_back(scene_.Mirrored(xs.back()));
        }
        std::vector<Q> shown = {0};
        if (plan.fit != Fit::Mirror) shown.insert(shown.end(), fs.begin(), fs.end());
        if (plan.fit != Fit::Curve) shown.insert(shown.end(), gs.begin(), gs.end());
        if (scene_.quadratic && Inside(scene_.vertex_x)) shown.push_back(scene_.vertex_y);
        // Held within the largest number the range can be written in: a
        // curve that climbs past it leaves the area there.
        const Q largest = Q::Of(Extended::Max());
        const Q low = Min(shown), high = Max(shown), pad = (high - low) / Q(10);
        panel.y_min = std::max(low - pad, -largest).Rounded();
        panel.y_max = std::min(high + pad, largest).Rounded();
        y0_ = Q::Of(panel.y_min);
        y1_ = Q::Of(panel.y_max);

        for (std::size_t i = 0; i < xs.size(); ++i) {
            const double px = static_cast<double>(left_ + kSampleStep * static_cast<long>(i));
            panel.curve.emplace_back(px, Py(fs[i]));
            if (scene_.complex) panel.mirror.emplace_back(px, Py(gs[i]));
        }
        panel.axis = Py(0);
        if (Inside(0)) panel.origin = Px(0);
        panel.x_ticks = Ticks(x0_, x1_, true);
        panel.y_ticks = Ticks(y0_, y1_, false);

        for (std::size_t j = 0; j < scene_.exact.size(); ++j)
            if (Inside(scene_.exact[j]))
                panel.marks.push_back(
                    {Method::Exact, static_cast<int>(j) + 1, plot_.exact[j].position, Px(scene_.exact[j]), Py(0)});
        for (std::size_t i = 0; i < plot_.answers.size(); ++i) {
            const PlotAnswer& answer = plot_.answers[i];
            if (!answer.finite) continue;
            if (Inside(scene_.answers[i])) {
                panel.marks.push_back({answer.method, answer.root, answer.position, Px(scene_.answers[i]), Py(0)});
            } else if (plan.arrows[i]) {
                AddArrow(panel, plan, i);
            }
        }
        if (scene_.quadratic && Inside(scene_.vertex_x) && y0_ <= scene_.vertex_y && scene_.vertex_y <= y1_)
            panel.vertex = PlotMark{Method::Exact, 0, *plot_.vertex_x, Px(scene_.vertex_x), Py(scene_.vertex_y)};
        return panel;
    }

private:
    bool Inside(const Q& x) const { return x0_ <= x && x <= x1_; }

    double Px(const Q& x) const { return Pixel(Q(left_) + (x - x0_) * Q(right_ - left_) / (x1_ - x0_)); }
    // Beyond the area the curve is held a little outside it (the document
    // clips it there), so that no coordinate grows without bound.
    double Py(const Q& y) const {
        Q t = (y - y0_) / (y1_ - y0_);
        const Q below = Q(-1) / Q(20), above = Q(21) / Q(20);
        t = std::min(std::max(t, below), above);
        return Pixel(Q(top_ + area_) - t * Q(area_));
    }

    // Steps of 1, 2 or 5 times a power of ten, the first that leaves room
    // for each label and tells the labels apart.
    std::vector<PlotTick> Ticks(const Q& low, const Q& high, bool x_axis) const {
        const long room = x_axis ? right_ - left_ : area_;
        const long wanted = x_axis ? layout_.x_ticks : layout_.y_ticks;
        const double f = layout_.lettering.size;
        const Q raw = (high - low) / Q(wanted);
        long exponent = FloorLog10(raw);
        int nice = 0;  // index into 1, 2, 5
        constexpr long kNice[] = {1, 2, 5};
        const auto step = [&] { return Q(kNice[nice]) * Q::Pow10(exponent); };
        const auto next = [&] {
            if (++nice == 3) {
                nice = 0;
                ++exponent;
            }
        };
        while (step() < raw) next();
        for (;; next()) {
            const Q size = step();
            std::vector<PlotTick> ticks;
            std::size_t longest = 0;
            double widest = 0;
            bool apart = true;
            for (Q k = (low / size).Ceiling(); k * size <= high; k = k + Q(1)) {
                const Extended value = (k * size).Rounded();
                PlotTick tick{value, RealToGeneralText(value, settings_), 0};
                tick.pixel = x_axis ? Px(Q::Of(value)) : Py(Q::Of(value));
                // A label that would run off the document is left out.
                const double reach =
                    layout_.sized ? TextWidth(tick.label, f) / 2 + 2 : 3.5 * static_cast<double>(tick.label.size());
                if (x_axis && (tick.pixel - reach < 0 || tick.pixel + reach > static_cast<double>(layout_.width)))
                    continue;
                if (!ticks.empty() && ticks.back().label == tick.label) apart = false;
                longest = std::max(longest, tick.label.size());
                widest = std::max(widest, TextWidth(tick.label, f));
                ticks.push_back(std::move(tick));
            }
            const Q spacing = size * Q(room) / (high - low);
            long needed = x_axis ? 7 * static_cast<long>(longest) + 8 : 16;
            if (layout_.sized) needed = x_axis ? Round(widest + f) : Round(1.4 * f);
            if ((apart && spacing >= Q(needed)) || ticks.size() <= 1) return ticks;
        }
    }

    void AddArrow(PlotPanel& panel, const PanelPlan& plan, std::size_t i) const {
        const PlotAnswer& answer = plot_.answers[i];
        const bool left = scene_.answers[i] < x0_;
        for (PlotArrow& arrow : panel.arrows) {
            // One arrow for the methods that put the same root at the same place.
            if (arrow.root == answer.root && arrow.left == left && arrow.value == answer.position) {
                arrow.methods.push_back(answer.method);
                return;
            }
        }
        const Q half = (x1_ - x0_) / Q(2);
        const Q distance = (scene_.answers[i] - plan.reference).Abs() / half;
        const int orders = static_cast<int>(std::max<long>(0, FloorLog10(distance)));
        PlotArrow arrow;
        arrow.methods = {answer.method};
        arrow.root = answer.root;
        arrow.left = left;
        arrow.orders = orders;
        arrow.value = answer.position;
        arrow.px = static_cast<double>(left ? left_ : right_);
        arrow.py = 0;  // once its words are written
        panel.arrows.push_back(std::move(arrow));
    }

    const Scene& scene_;
    const Plot& plot_;
    const TFormatSettings& settings_;
    const Layout& layout_;
    Q x0_, x1_, y0_, y1_;
    long left_ = 0, right_ = 0, top_ = 0, area_ = 0;
};

std::u16string HeadingOf(const Plot& plot, PanelKind kind, int root) {
    switch (kind) {
        case PanelKind::Overview: return OverviewHeading();
        case PanelKind::RootZoom: return RootZoomHeading(root, plot.exact[static_cast<std::size_t>(root) - 1].text);
        case PanelKind::VertexZoom: return VertexZoomHeading();
    }
    return {};
}

// The arrows' words and the notes wrapped to stay inside the picture, each
// arrow below the one before, the notes up from the area's bottom.
void PlaceWords(Plot& plot, const Layout& layout) {
    const double f = layout.lettering.size, line = layout.lettering.line;
    const double arrow_words = 18, edge = 4;
    for (PlotPanel& panel : plot.panels) {
        double y = panel.top + static_cast<double>(layout.arrow_first);
        for (PlotArrow& arrow : panel.arrows) {
            const double room = arrow.left ? plot.width - (panel.left + arrow_words) - edge
                                           : panel.right - arrow_words - panel.left - edge;
            std::vector<std::u16string> lines;
            for (const std::u16string& words : arrow.lines)
                for (std::u16string& wrapped : Wrapped(words, room, f)) lines.push_back(std::move(wrapped));
            arrow.lines = std::move(lines);
            arrow.py = y;
            const double gap = static_cast<double>(layout.arrow_step) - 2 * line;
            y += std::max(static_cast<double>(layout.arrow_step), line * static_cast<double>(arrow.lines.size()) + gap);
        }
        double bottom = panel.bottom - (layout.sized ? std::round(0.7 * f) : 8);
        const double note_line = static_cast<double>(layout.note_line);
        for (const std::u16string& note : panel.notes) {
            const std::vector<std::u16string> lines = Wrapped(note, panel.right - panel.left - 16, f);
            for (std::size_t j = 0; j < lines.size(); ++j)
                panel.note_lines.push_back(
                    {lines[j], panel.left + 8, bottom - note_line * static_cast<double>(lines.size() - 1 - j)});
            bottom -= note_line * static_cast<double>(lines.size());
        }
    }
}

// The words of a plot whose every value is computed: its title, the panels'
// headings, the arrows' words, the notes and the description, the numbers in
// them written with settings.
void Say(Plot& plot, const Comparison& comparison, RootKind kind, const std::vector<Method>& wrong_kind,
         const Number& a, const Number& b, const Number& c, const TFormatSettings& settings) {
    plot.title = PlotTitle(RealToGeneralText(a.ToExtended(), settings), RealToGeneralText(b.ToExtended(), settings),
                           RealToGeneralText(c.ToExtended(), settings));
    const bool single = plot.exact.size() == 1;
    for (PlotPanel& panel : plot.panels) {
        panel.heading = HeadingOf(plot, panel.kind, panel.root);
        // An arrow's answers lie at one place; the last of them writes it.
        for (PlotArrow& arrow : panel.arrows)
            for (const PlotAnswer& answer : plot.answers)
                if (answer.method == arrow.methods.back() && answer.root == arrow.root)
                    arrow.lines = ArrowText(MethodCaptions(arrow.methods, plot.format), RootName(arrow.root, single),
                                            answer.text, arrow.left, arrow.orders);
    }
    PlotPanel& first = plot.panels.front();
    for (const PlotAnswer& answer : plot.answers)
        if (!answer.finite)
            first.notes.push_back(
                NotDrawnText(MethodCaption(answer.method, plot.format), RootName(answer.root, single), answer.text));

    // The description: the kind, the vertex, then where each answer lands.
    std::u16string desc = KindSentence(kind, plot.exact.front().text, plot.exact.back().text);
    if (plot.vertex_x)
        desc += u" " + VertexSentence(RealToGeneralText(*plot.vertex_x, settings),
                                      RealToGeneralText(*plot.vertex_y, settings));
    for (const RootsRow& row : comparison.rows) {
        if (IsExactRow(row.method)) continue;
        if (!row.x1) desc += u" " + NoRootsSentence(MethodCaption(row.method, plot.format), RowKindWords(row));
    }
    if (!wrong_kind.empty()) {
        for (const RootsRow& row : comparison.rows) {
            std::vector<Method> same;
            for (const RootsRow& other : comparison.rows)
                if (std::find(wrong_kind.begin(), wrong_kind.end(), other.method) != wrong_kind.end() &&
                    other.kind == row.kind)
                    same.push_back(other.method);
            if (!same.empty() && same.front() == row.method)
                desc += u" " + WrongKindSentence(MethodCaptions(same, plot.format), row.kind);
        }
    }
    for (std::size_t i = 0; i < plot.answers.size(); ++i) {
        const PlotAnswer& answer = plot.answers[i];
        Landing landing = !answer.finite ? Landing::NotDrawn : answer.off ? Landing::Beside : Landing::OnRoot;
        int orders = 0;
        for (const PlotPanel& panel : plot.panels)
            for (const PlotArrow& arrow : panel.arrows)
                if (panel.kind == PanelKind::RootZoom && arrow.root == answer.root &&
                    std::find(arrow.methods.begin(), arrow.methods.end(), answer.method) != arrow.methods.end()) {
                    landing = Landing::Far;
                    orders = arrow.orders;
                }
        desc += u" " + AnswerSentence(MethodCaption(answer.method, plot.format), RootName(answer.root, single),
                                      answer.text, landing, answer.digits.value_or(0), orders);
    }
    plot.desc = desc;
}

}  // namespace

Plot MakePlot(const Comparison& comparison, const Number& a, const Number& b, const Number& c,
              const TFormatSettings& settings, PictureSize size) {
    Plot plot;
    plot.format = comparison.format;
    // The exact row of the stored coefficients, the typed equation's after it.
    const auto exact = std::find_if(comparison.rows.rbegin(), comparison.rows.rend(),
                                    [](const RootsRow& row) { return row.method == Method::Exact; });
    const bool read =
        exact != comparison.rows.rend() && exact->kind != RootKind::Failure && exact->kind != RootKind::InputError;
    if (!read || !a.IsFinite() || !b.IsFinite() || !c.IsFinite()) {
        Plot none = NoPlot(NoPlotSentence(RootKind::Failure), size);
        none.format = plot.format;
        return none;
    }
    const ExactRoots roots = SolveExactly(a, b, c, comparison.format.value_or(Format::Extended));
    plot.kind = roots.kind;
    if (roots.kind == RootKind::None || roots.kind == RootKind::Every) {
        Plot none = NoPlot(NoPlotSentence(roots.kind), size);
        none.format = plot.format;
        none.kind = roots.kind;
        return none;
    }
    Scene scene;
    scene.a = Q::Of(a);
    scene.b = Q::Of(b);
    scene.c = Q::Of(c);
    scene.quadratic = IsQuadraticKind(roots.kind);
    scene.complex = roots.kind == RootKind::ComplexPair;
    if (scene.quadratic) {
        scene.vertex_x = -scene.b / (Q(2) * scene.a);
        scene.vertex_y = scene.F(scene.vertex_x);
        plot.vertex_x = scene.vertex_x.Rounded();
        plot.vertex_y = scene.vertex_y.Rounded();
    }
    const bool single = roots.kind == RootKind::Linear || roots.kind == RootKind::Double;
    const Root* exact_roots[] = {&roots.x1, &roots.x2};
    for (int j = 0; j < (single ? 1 : 2); ++j) {
        scene.exact.push_back(Position(*exact_roots[j]));
        PlotAnswer root = Answer(Method::Exact, j + 1, RootText(*exact_roots[j], settings));
        root.position = scene.exact.back().Rounded();
        plot.exact.push_back(std::move(root));
    }

    // Every answer of the four methods, with the exact root it answers.
    std::vector<std::size_t> answered;  // index into scene.exact
    for (const RootsRow& row : comparison.rows) {
        if (IsExactRow(row.method)) continue;
        const std::optional<Root>* values[] = {&row.x1, &row.x2};
        const std::optional<int>* digits[] = {&row.x1_digits, &row.x2_digits};
        for (int k = 0; k < 2; ++k) {
            if (!*values[k]) continue;
            const Root& value = **values[k];
            const bool finite = value.real.IsFinite() && value.imaginary.IsFinite();
            const Number& odd = value.real.IsFinite() ? value.imaginary : value.real;
            PlotAnswer answer = Answer(row.method, k + 1,
                                       finite ? RootText(value, settings) : NotFiniteWords(odd.IsNaN(), odd.SignBit()));
            answer.finite = finite;
            answer.digits = *digits[k];
            scene.answers.push_back(answer.finite ? Position(value) : Q(0));
            if (answer.finite) answer.position = scene.answers.back().Rounded();
            answered.push_back(single ? 0 : static_cast<std::size_t>(k));
            plot.answers.push_back(std::move(answer));
        }
    }

    // The overview frames the vertex and the exact roots (a line's root and
    // the origin); far below a millionth of their size it would show no more
    // than the zoom on the vertex.
    std::vector<Q> framed = scene.exact;
    framed.push_back(scene.quadratic ? scene.vertex_x : Q(0));
    PanelPlan overview;
    overview.kind = PanelKind::Overview;
    std::tie(overview.x_low, overview.x_high) = Frame(framed, Binary(20));
    overview.arrows.assign(plot.answers.size(), true);
    overview.reference = (overview.x_low + overview.x_high) / Q(2);
    const Q pixel = (overview.x_high - overview.x_low) / Q(kDecisionPixels);
    for (std::size_t i = 0; i < plot.answers.size(); ++i) {
        PlotAnswer& answer = plot.answers[i];
        if (!answer.finite) continue;
        const Q distance = (scene.answers[i] - scene.exact[answered[i]]).Abs();
        answer.off = distance.Sign() > 0 && (distance > pixel || (answer.digits && *answer.digits < kZoomDigits));
    }
    std::vector<PanelPlan> plans = {overview};

    // Labels of 15 digits tell ticks apart down to about 10^-13 of the
    // values: no zoom is narrower than 10^-12 of its centre.
    const Q narrowest = Q::Pow10(-12);
    std::vector<Method> wrong_kind;
    for (const RootsRow& row : comparison.rows)
        if (!IsExactRow(row.method) && IsQuadraticKind(row.kind) && row.kind != roots.kind)
            wrong_kind.push_back(row.method);
    std::optional<std::pair<Q, Q>> vertex_window;
    if (scene.quadratic && !wrong_kind.empty()) {
        PanelPlan vertex;
        vertex.kind = PanelKind::VertexZoom;
        std::vector<Q> points = scene.exact;
        points.push_back(scene.vertex_x);
        Q spread = 0;
        for (const Q& p : scene.exact) spread = std::max(spread, (p - scene.vertex_x).Abs());
        vertex.arrows.assign(plot.answers.size(), false);
        for (std::size_t i = 0; i < plot.answers.size(); ++i) {
            const PlotAnswer& answer = plot.answers[i];
            if (!answer.finite || std::find(wrong_kind.begin(), wrong_kind.end(), answer.method) == wrong_kind.end())
                continue;
            vertex.arrows[i] = true;
            const Q distance = (scene.answers[i] - scene.vertex_x).Abs();
            if (spread.Sign() == 0 || distance <= spread * Q(kSameScale)) points.push_back(scene.answers[i]);
        }
        std::tie(vertex.x_low, vertex.x_high) = Frame(points, narrowest);
        vertex.reference = scene.vertex_x;
        vertex_window.emplace(vertex.x_low, vertex.x_high);
        plans.push_back(std::move(vertex));
    }

    // A zoom on each exact root that an answer misses.
    for (std::size_t j = 0; j < scene.exact.size(); ++j) {
        const Q& root = scene.exact[j];
        std::vector<Q> distances;
        bool shown_apart = vertex_window.has_value();
        for (std::size_t i = 0; i < plot.answers.size(); ++i) {
            if (answered[i] != j || !plot.answers[i].off) continue;
            distances.push_back((scene.answers[i] - root).Abs());
            if (vertex_window) {
                const Q vertex_pixel = (vertex_window->second - vertex_window->first) / Q(kDecisionPixels);
                const bool inside =
                    vertex_window->first <= scene.answers[i] && scene.answers[i] <= vertex_window->second;
                shown_apart = shown_apart && inside && distances.back() > vertex_pixel;
            }
        }
        if (distances.empty() || shown_apart) continue;
        const Q nearest = Min(distances);
        Q widest = nearest;
        for (const Q& d : distances)
            if (d <= nearest * Q(kSameScale)) widest = std::max(widest, d);
        widest = std::max(widest, root.Abs() * narrowest);
        PanelPlan zoom;
        zoom.kind = PanelKind::RootZoom;
        zoom.root = static_cast<int>(j) + 1;
        const Q half = widest * Q(5) / Q(4);
        zoom.x_low = root - half;
        zoom.x_high = root + half;
        zoom.fit = scene.complex ? Fit::Mirror : Fit::Curve;
        zoom.arrows.assign(plot.answers.size(), false);
        for (std::size_t i = 0; i < plot.answers.size(); ++i) zoom.arrows[i] = answered[i] == j;
        zoom.reference = root;
        plans.push_back(std::move(zoom));
    }

    // The words that take room before the panels are drawn: the headings
    // and the legend.
    Layout layout = LayoutFor(size);
    plot.lettering = layout.lettering;
    const double f = layout.lettering.size, line = layout.lettering.line;
    const double across = static_cast<double>(layout.width);
    std::vector<std::vector<std::u16string>> headings;
    bool origin = false;
    for (const PanelPlan& plan : plans) {
        headings.push_back(
            Wrapped(HeadingOf(plot, plan.kind, plan.root), across - static_cast<double>(2 * kHeadingLeft), f, true));
        origin = origin || (Q::Of(plan.x_low.Rounded()).Sign() <= 0 && Q::Of(plan.x_high.Rounded()).Sign() >= 0);
    }
    const double legend_words = across - static_cast<double>(kLegendShape + kLegendText) - 8;
    const auto entry = [&](LegendSymbol symbol, Method method, const std::u16string& text) {
        plot.legend.push_back({symbol, method, Wrapped(text, legend_words, f), 0});
    };
    for (Method method :
         {Method::Exact, Method::Button1, Method::Button2, Method::Button3, Method::Textbook, Method::Stable}) {
        const bool present = method == Method::Exact ||
                             std::any_of(plot.answers.begin(), plot.answers.end(),
                                         [method](const PlotAnswer& answer) { return answer.method == method; });
        if (present) entry(LegendSymbol::Method, method, MethodCaption(method, plot.format));
    }
    if (scene.quadratic) entry(LegendSymbol::Vertex, Method::Exact, VertexLegend());
    if (scene.complex) entry(LegendSymbol::Mirror, Method::Exact, MirrorLegend());
    if (origin) entry(LegendSymbol::Origin, Method::Exact, OriginLegend());
    double legend_height = static_cast<double>(layout.legend_line);
    for (const PlotLegendEntry& e : plot.legend)
        legend_height += static_cast<double>(layout.legend_line) + line * static_cast<double>(e.lines.size() - 1);
    const auto heading_room = [&](const std::vector<std::u16string>& lines) {
        return layout.heading_first + layout.heading_line * static_cast<long>(lines.size() - 1) + layout.heading_gap;
    };
    // Each panel's area: the width's, grown where its arrows' words need
    // more; for a height, the panels that fit share it and the rest are left
    // out, the zooms last first.
    const auto lay = [&](const std::vector<long>& areas, bool legend) {
        Plot laid = plot;
        if (!legend) laid.legend.clear();
        PanelMaker maker(scene, laid, settings, layout);
        long offset = 0;
        for (std::size_t k = 0; k < areas.size(); ++k) {
            const long top = offset + heading_room(headings[k]);
            // The area starts right of the longest y label; those labels are
            // of the y range, which the samples across the area decide.
            long left = layout.least_left;
            PlotPanel panel;
            for (int pass = 0; pass < 3; ++pass) {
                panel = maker.Make(plans[k], top, left, areas[k]);
                double widest = 0;
                for (const PlotTick& tick : panel.y_ticks) widest = std::max(widest, TextWidth(tick.label, f));
                long needed = static_cast<long>(std::ceil(widest)) + 8;
                needed += (layout.width - kRightMargin - needed) % 2;  // a sample every two pixels to the edge
                if (needed <= left) break;
                left = needed;
            }
            for (std::size_t j = 0; j < headings[k].size(); ++j)
                panel.heading_lines.push_back(
                    {headings[k][j], static_cast<double>(kHeadingLeft),
                     static_cast<double>(offset + layout.heading_first + layout.heading_line * static_cast<long>(j))});
            laid.panels.push_back(std::move(panel));
            offset = top + areas[k] + layout.below;
        }
        // Without a legend the last panel keeps only its x labels' room.
        if (!legend) offset += Round(layout.lettering.x_label + 0.5 * f) - layout.below;
        laid.width = across;
        laid.legend_top = static_cast<double>(offset);
        double y = laid.legend_top + (legend ? static_cast<double>(layout.legend_line) : 0);
        for (PlotLegendEntry& e : laid.legend) {
            e.y = y;
            y += static_cast<double>(layout.legend_line) + line * static_cast<double>(e.lines.size() - 1);
        }
        laid.height = y;
        Say(laid, comparison, roots.kind, wrong_kind, a, b, c, settings);
        PlaceWords(laid, layout);
        return laid;
    };
    // How much more each panel's area needs for its arrows' words above its
    // notes, a fifth of a line apart.
    const auto short_by = [&](const Plot& laid, std::size_t k) {
        const PlotPanel& panel = laid.panels[k];
        if (panel.arrows.empty()) return 0L;
        const PlotArrow& last = panel.arrows.back();
        const double words = last.py + layout.lettering.y_label + line * static_cast<double>(last.lines.size() - 1);
        const double lowest = std::max(words + 0.2 * f, last.py + 6);
        double floor = panel.bottom - 2;
        if (!panel.note_lines.empty()) floor = panel.note_lines.front().y - 0.8 * f - 0.2 * f;
        return std::max(0L, static_cast<long>(std::ceil(lowest - floor)));
    };
    const auto grown = [&](std::vector<long> areas, bool legend) {
        for (int pass = 0; pass < 4; ++pass) {
            const Plot laid = lay(areas, legend);
            bool enough = true;
            for (std::size_t k = 0; k < areas.size(); ++k) {
                const long more = short_by(laid, k);
                if (more > 0) enough = false;
                areas[k] += more;
            }
            if (enough) break;
        }
        return areas;
    };
    std::vector<long> areas(plans.size(), layout.area);
    bool legend = true;
    std::vector<std::u16string> left_out;
    if (layout.sized && size.height > 0) {
        const long height = Round(std::min(size.height, kHighest));
        // A panel's least area: room for three y labels and its arrows.
        const std::vector<long> least = grown(std::vector<long>(plans.size(), std::max<long>(Round(5 * f), 60)), true);
        const auto fixed = [&](std::size_t count, bool with_legend) {
            long room = with_legend ? Round(legend_height) : Round(layout.lettering.x_label + 0.5 * f) - layout.below;
            for (std::size_t k = 0; k < count; ++k) room += heading_room(headings[k]) + layout.below + least[k];
            return room;
        };
        std::size_t count = plans.size();
        while (count > 1 && fixed(count, true) > height) --count;
        legend = fixed(count, true) <= height;
        for (std::size_t k = count; k < plans.size(); ++k)
            left_out.push_back(HeadingOf(plot, plans[k].kind, plans[k].root));
        plans.resize(count);
        headings.resize(count);
        // What the least areas leave is shared alike; too little, and the
        // overview takes what there is.
        const long spare = height - fixed(count, legend);
        areas.assign(least.begin(), least.begin() + static_cast<std::ptrdiff_t>(count));
        if (spare >= 0) {
            for (long& area : areas) area += spare / static_cast<long>(count);
        } else {
            areas[0] = std::max<long>(areas[0] + spare, 1);
        }
    } else if (layout.sized) {
        areas = grown(areas, true);
    }
    Plot laid = lay(areas, legend);
    // A height given and not needed is the legend's to keep.
    if (layout.sized && size.height > 0)
        laid.height = std::max(laid.height, static_cast<double>(Round(std::min(size.height, kHighest))));
    // An overview squeezed below its least area drops the arrows that no
    // longer fit; the description still says where their answers lie.
    bool arrows_left_out = false;
    if (layout.sized && size.height > 0)
        for (std::size_t k = 0; k < laid.panels.size(); ++k)
            while (!laid.panels[k].arrows.empty() && short_by(laid, k) > 0) {
                laid.panels[k].arrows.pop_back();
                arrows_left_out = true;
            }
    if (!left_out.empty() || !legend || arrows_left_out) {
        laid.left_out = left_out;
        laid.legend_left_out = !legend;
        laid.arrows_left_out = arrows_left_out;
        laid.desc += u" " + LeftOutSentence(left_out, !legend, arrows_left_out);
    }
    return laid;
}

Plot NoPlot(std::u16string sentence, PictureSize size) {
    const Layout layout = LayoutFor(size);
    Plot plot;
    plot.lettering = layout.lettering;
    plot.width = static_cast<double>(layout.width);
    const std::vector<std::u16string> lines =
        Wrapped(sentence, plot.width - static_cast<double>(2 * kHeadingLeft), layout.lettering.size);
    for (std::size_t k = 0; k < lines.size(); ++k)
        plot.no_plot_lines.push_back(
            {lines[k], static_cast<double>(kHeadingLeft),
             static_cast<double>(layout.no_plot_first) + layout.lettering.line * static_cast<double>(k)});
    const double below =
        layout.sized ? 2 * layout.lettering.size : static_cast<double>(layout.no_plot_height - layout.no_plot_first);
    plot.height = plot.no_plot_lines.back().y + below;
    if (layout.sized && size.height > 0)
        plot.height = std::max(plot.height, std::round(std::min(size.height, kHighest)));
    plot.no_plot = std::move(sentence);
    return plot;
}

}  // namespace kvadrat::lab
