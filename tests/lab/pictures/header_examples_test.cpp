// SPDX-License-Identifier: GPL-3.0-or-later
// The worked examples in the pictures' header comments (and in the headers of
// their texts), as tests/solver/header_examples_test.cpp holds the solver's:
// blocks of indented lines, each
//   Call(arguments)  ->  outcome
// run as written after the block's lines before it that have no outcome, and
// its outcome described in the same words; "…" in an outcome stands for any
// text. A new or edited example that this table does not run as written
// fails here.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lab/compare/compare.h"
#include "lab/compare/precision_line.h"
#include "lab/pictures/method_colours.h"
#include "lab/pictures/picture_size.h"
#include "lab/pictures/plot.h"
#include "lab/pictures/plot_request.h"
#include "lab/pictures/plot_svg.h"
#include "lab/pictures/precision_picture.h"
#include "lab/pictures/svg.h"
#include "lab/texts/plot_text.h"
#include "lab/texts/precision_picture_text.h"
#include "solver/failures.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

// A text as the examples write it: in quotes, with C's escapes.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + '"';
}
std::string Describe(const std::string& text) { return Quoted(text); }
std::string Describe(const char* text) { return Quoted(text); }
std::string Describe(const std::u16string& text) { return Quoted(Utf16ToUtf8(text)); }
std::string Describe(std::size_t n) { return std::to_string(n); }
// A size in pixels as the headers write it: a whole one without decimals.
std::string Describe(double x) {
    std::string text = std::to_string(x);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}
// Lines as a braced list of texts.
std::string Describe(const std::vector<std::u16string>& lines) {
    std::string out = "{";
    for (std::size_t k = 0; k < lines.size(); ++k) out += (k > 0 ? ", " : "") + Describe(lines[k]);
    return out + "}";
}

template <class Call>
std::string Outcome(Call call) {
    try {
        return Describe(call());
    } catch (const Exception& e) {
        return std::string(e.ClassName()) + " \"" + Utf16ToUtf8(e.Message()) + "\"";
    }
}

// Whether text is outcome, each "…" in it standing for any text.
bool Matches(const std::string& text, const std::string& outcome) {
    static const std::string kAny = "…";
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t any = outcome.find(kAny, start);
        pieces.push_back(outcome.substr(start, any == std::string::npos ? any : any - start));
        if (any == std::string::npos) break;
        start = any + kAny.size();
    }
    if (pieces.size() == 1) return text == outcome;
    const std::string &first = pieces.front(), &last = pieces.back();
    if (text.size() < first.size() + last.size() || text.compare(0, first.size(), first) != 0 ||
        text.compare(text.size() - last.size(), last.size(), last) != 0)
        return false;
    std::size_t at = first.size();
    const std::size_t end = text.size() - last.size();
    for (std::size_t k = 1; k + 1 < pieces.size(); ++k) {
        at = text.find(pieces[k], at);
        if (at == std::string::npos || at + pieces[k].size() > end) return false;
        at += pieces[k].size();
    }
    return true;
}

struct Runner {
    std::string setup;  // the block's lines before the call, one space between
    std::string call;
    std::function<std::string()> run;
};

Runner Run(std::string setup, std::string call, std::function<std::string()> run) {
    return {std::move(setup), std::move(call), std::move(run)};
}

// The call as the header writes it, after the lines of setup.
#define EXAMPLE(call) Run("", #call, [] { return Outcome([] { return call; }); })
#define EXAMPLE_AFTER(setup, call) Run(#setup, #call, [] { setup return Outcome([&] { return call; }); })

const std::vector<Runner>& Runners() {
    static const std::vector<Runner> runners = {
        EXAMPLE_AFTER(svg::Element line("line"); line.Set("x1", 10.0).Set("class", "axis");, line.Write()),
        EXAMPLE(svg::Number(-0.004)),
        EXAMPLE(svg::Escaped("a < b & \"c\"")),
        EXAMPLE_AFTER(const Comparison comparison = CompareFormulas(u"1", u"1E154", u"1", {','});
                      const Plot plot = MakePlot(comparison, 1, 1e154, 1, {','});, plot.panels.size()),
        EXAMPLE_AFTER(const Comparison comparison = CompareFormulas(u"1", u"1E154", u"1", {','});
                      const Plot plot = MakePlot(comparison, 1, 1e154, 1, {','});, plot.panels[1].heading),
        EXAMPLE_AFTER(const Plot plot = PlotTyped(u"1", u"1E154", u"1", 1, {','}).plot;, PlotSvg(plot)),
        EXAMPLE_AFTER(const Plot none = PlotTyped(u"0", u"0", u"1", 1, {','}).plot;, PlotSvg(none)),
        EXAMPLE(PlotTyped(u"1,5", u"1", u"1", 1, {','}).plot.title),
        EXAMPLE(PlotTyped(u"1.5", u"1", u"1", 3, {','}).plot.title),
        EXAMPLE(*PlotTyped(u"1,5", u"1", u"1", 3, {','}).plot.no_plot),
        EXAMPLE_AFTER(const std::vector<PrecisionPoint> line = PrecisionLine(u"1", u"100", u"1", {','});
                      , PrecisionSvg(line)),
        EXAMPLE(TextSizeFor(PictureSize{360})),
        EXAMPLE(PrecisionTextSize(PictureSize{360})),
        EXAMPLE(TextSizeFor(PictureSize{640})),
        EXAMPLE(Wrapped(u"x1 = 5 leží o 3 řády dál", 70, 11)),
        EXAMPLE(MethodColour(Method::Textbook)),
        EXAMPLE(MethodColour(Method::Exact)),
        EXAMPLE(OrdersText(1)),
        EXAMPLE(OrdersText(3)),
        EXAMPLE(OrdersText(291)),
        EXAMPLE(PrecisionEntry(Format::Half, 4, FailureClass::None)),
        EXAMPLE(PrecisionEntry(Format::Quad, std::nullopt, FailureClass::Overflow)),
        EXAMPLE(PrecisionFormulaSentence(Method::Stable, {u"A", u"B", u"C"})),
    };
    return runners;
}

struct HeaderExample {
    std::string where;  // header:line
    std::string setup, call, outcome;
};

std::vector<HeaderExample> ExamplesIn(const std::filesystem::path& header) {
    static const std::regex indented(R"(^//\s{3,}(\S.*)$)");
    static const std::regex example(R"(^(\S.*?)\s+->\s+(.*)$)");
    std::vector<HeaderExample> found;
    std::ifstream in(header);
    std::string line, setup;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_match(line, match, indented)) {
            setup.clear();
            continue;
        }
        const std::string text = match[1];
        if (std::regex_match(text, match, example)) {
            found.push_back({header.filename().string() + ":" + std::to_string(number), setup, match[1], match[2]});
        } else {
            setup += (setup.empty() ? "" : " ") + text;
        }
    }
    return found;
}

TEST(PictureHeaderExamplesTest, EveryExampleHoldsAsWritten) {
    const std::filesystem::path root = KVADRAT_SOURCE_DIR;
    std::vector<std::filesystem::path> headers = {root / "lab/texts/plot_text.h",
                                                  root / "lab/texts/precision_picture_text.h"};
    for (const auto& entry : std::filesystem::directory_iterator(root / "lab/pictures"))
        if (entry.path().extension() == ".h") headers.push_back(entry.path());
    std::map<std::string, int> seen;
    std::size_t examples = 0;
    for (const std::filesystem::path& header : headers) {
        for (const HeaderExample& example : ExamplesIn(header)) {
            SCOPED_TRACE(example.where);
            ++examples;
            const std::string key = example.setup + " | " + example.call;
            ++seen[key];
            const Runner* runner = nullptr;
            for (const Runner& r : Runners())
                if (r.setup + " | " + r.call == key) runner = &r;
            if (runner == nullptr) {
                ADD_FAILURE() << "not in this test's table: " << key;
                continue;
            }
            const std::string outcome = runner->run();
            EXPECT_TRUE(Matches(outcome, example.outcome))
                << example.call << "\n  gives " << outcome << "\n  written " << example.outcome;
        }
    }
    ASSERT_GT(examples, 0u) << "no examples found under " << root;
    for (const Runner& runner : Runners()) {
        EXPECT_GT(seen[runner.setup + " | " + runner.call], 0) << "written in no header: " << runner.call;
    }
}

// The matcher itself: "…" stands for any text, the rest must be as written.
TEST(PictureHeaderExamplesTest, AnyTextOnlyWhereTheOutcomeSaysSo) {
    EXPECT_TRUE(Matches("abc", "abc"));
    EXPECT_FALSE(Matches("abcd", "abc"));
    EXPECT_TRUE(Matches("abcd", "ab…"));
    EXPECT_TRUE(Matches("abcd", "…cd"));
    EXPECT_TRUE(Matches("a-b-c", "a…b…c"));
    EXPECT_TRUE(Matches("ab", "a…b"));
    EXPECT_FALSE(Matches("ab", "ab…b"));
    EXPECT_FALSE(Matches("acb", "a…d…b"));
    EXPECT_FALSE(Matches("xabc", "ab…"));
}

}  // namespace
}  // namespace kvadrat::lab
