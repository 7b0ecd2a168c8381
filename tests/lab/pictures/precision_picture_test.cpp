// SPDX-License-Identifier: GPL-3.0-or-later
// The precision picture: its description says what its lines draw, each
// formula in the colour the plot gives it.
#include "lab/pictures/precision_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "lab/compare/compare.h"
#include "lab/pictures/method_colours.h"
#include "lab/pictures/plot_request.h"
#include "lab/pictures/plot_svg.h"
#include "lab/texts/lab_text.h"
#include "lab/texts/precision_picture_text.h"
#include "solver/format_settings.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

std::string U8(const std::u16string& text) { return Utf16ToUtf8(text); }

// The first match's groups of pattern in document, none without a match.
std::vector<std::string> Find(const std::string& document, const std::string& pattern) {
    std::smatch match;
    if (!std::regex_search(document, match, std::regex(pattern))) return {};
    return {match.begin() + 1, match.end()};
}

// text as a regular expression that matches it alone.
std::string Literal(const std::string& text) {
    static const std::regex special(R"re([.^$|()\[\]{}*+?\\])re");
    return std::regex_replace(text, special, "\\$&");
}

// The y of each point of a polyline, as written.
std::vector<std::string> Ys(const std::string& points) {
    std::vector<std::string> ys;
    const std::regex point(R"re([0-9.]+,([0-9.]+))re");
    for (auto it = std::sregex_iterator(points.begin(), points.end(), point); it != std::sregex_iterator(); ++it)
        ys.push_back((*it)[1]);
    return ys;
}

// The digits the picture gives a formula in a format, worked out here from
// the row: the worse root's, at most what the format holds.
std::optional<int> Expected(const RootsRow& row, Format format) {
    if (row.failure != FailureClass::None || (!row.x1_digits && !row.x2_digits)) return std::nullopt;
    return std::min({row.x1_digits.value_or(99), row.x2_digits.value_or(99), AllDigits(format)});
}

// The frame maps 0 … 36 digits onto 292 … 40 (precision_picture.cpp).
std::string YOf(int digits) {
    const double y = 40 + 252 - digits / 36.0 * 252;
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", y);
    return text;
}

TEST(PrecisionPictureTest, DescriptionSaysWhatTheLinesDraw) {
    const char16_t* const cases[][3] = {
        {u"1", u"100", u"1"},     // cancellation: the textbook formula loses digits everywhere
        {u"1", u"1E5", u"1"},     // beyond binary16 and bfloat16's range in some rows
        {u"1", u"-3", u"2"},      // every digit in every format
        {u"0", u"0", u"1"},       // no roots: failures, nothing drawn
        {u"1E-300", u"1", u"1"},  // beyond the narrow formats
    };
    for (const auto& abc : cases) {
        const std::string name = U8(abc[0]) + "; " + U8(abc[1]) + "; " + U8(abc[2]);
        SCOPED_TRACE(name);
        const std::vector<PrecisionPoint> line = PrecisionLine(abc[0], abc[1], abc[2], CurrentFormatSettings);
        ASSERT_EQ(line.size(), AllFormats().size());
        const std::string svg = PrecisionSvg(line);
        EXPECT_EQ(Find(svg, R"re(aria-labelledby="([^"]*)")re"),
                  std::vector<std::string>{"precision-title precision-desc"});
        EXPECT_EQ(Find(svg, R"re(<title id="precision-title">([^<]*)</title>)re"),
                  std::vector<std::string>{U8(PrecisionTitle())});
        const std::vector<std::string> desc = Find(svg, R"re(<desc id="precision-desc">([^<]*)</desc>)re");
        ASSERT_EQ(desc.size(), 1u);

        // Each formula's sentence names every format in the line's order and
        // the digits its line is drawn through there.
        for (const Method method : {Method::Textbook, Method::Stable}) {
            const char* const name_of_line = method == Method::Textbook ? "textbook" : "stable";
            std::string sentence = U8(MethodCaption(method)) + ": ";
            std::vector<std::string> ys;
            for (std::size_t k = 0; k < line.size(); ++k) {
                const PrecisionPoint& point = line[k];
                const RootsRow& row = method == Method::Textbook ? point.textbook : point.stable;
                if (k > 0) sentence += k + 1 == line.size() ? " a " : ", ";
                sentence += std::string(Traits(point.format).standard) + " ";
                const std::optional<int> digits = Expected(row, point.format);
                if (row.failure != FailureClass::None) {
                    sentence += "selhání " + std::string(FailureClassName(row.failure));
                } else if (!digits) {
                    sentence += "nic k měření";
                } else {
                    sentence += std::to_string(*digits);
                    ys.push_back(YOf(*digits));
                }
            }
            EXPECT_NE(desc[0].find(sentence + "."), std::string::npos) << desc[0] << "\n  lacks " << sentence;
            const std::vector<std::string> drawn =
                Find(svg, std::string("<polyline class=\"") + name_of_line +
                              R"re(" points="([^"]*)" fill="none" stroke="([^"]*)")re");
            if (ys.empty()) {
                EXPECT_TRUE(drawn.empty()) << name_of_line;
                continue;
            }
            ASSERT_EQ(drawn.size(), 2u) << name_of_line;
            EXPECT_EQ(Ys(drawn[0]), ys) << name_of_line;
            EXPECT_EQ(drawn[1], MethodColour(method)) << name_of_line;
        }
    }
}

TEST(PrecisionPictureTest, DescriptionInWords) {
    const std::string svg = PrecisionSvg(PrecisionLine(u"1", u"100", u"1", CurrentFormatSettings));
    EXPECT_EQ(Find(svg, R"re(<desc id="precision-desc">([^<]*)</desc>)re"),
              std::vector<std::string>{
                  "Pro každý formát, vodorovně podle počtu jeho bitů přesnosti, ukazuje obrázek, kolik platných "
                  "číslic horšího kořene má každý vzorec správně. Učebnicový vzorec: binary16 0, bfloat16 0, "
                  "binary32 3, binary64 12, binary64 extended 16 a binary128 30. Viètovy vztahy: binary16 4, "
                  "bfloat16 3, binary32 8, binary64 16, binary64 extended 20 a binary128 35. Čárkovaně, kolik "
                  "číslic formát pojme: binary16 4, bfloat16 3, binary32 8, binary64 16, binary64 extended 20 a "
                  "binary128 35."});
    EXPECT_EQ(U8(PrecisionEntry(Format::Half, std::nullopt, FailureClass::None)), "binary16 nic k měření");
}

// One colour a method in both pictures: the plot's marks and legend, the
// precision picture's lines and legend.
TEST(PrecisionPictureTest, EachMethodHasThePlotsColour) {
    const TypedPlot typed = PlotTyped(u"1", u"100", u"1", 1, TFormatSettings{u'.'}, Format::Half);
    ASSERT_FALSE(typed.plot.no_plot);
    const std::string plot = PlotSvg(typed.plot);
    for (const Method method :
         {Method::Exact, Method::Button1, Method::Button2, Method::Button3, Method::Textbook, Method::Stable}) {
        const std::string caption = Literal(U8(MethodCaption(method, typed.plot.format)));
        SCOPED_TRACE(caption);
        const std::vector<std::string> mark = Find(
            plot, "data-method=\"" + caption + "\"[^>]*>\n<(?:path|circle) [^>]*?(?:stroke|fill)=\"(#[0-9a-f]+)\"");
        EXPECT_EQ(mark, std::vector<std::string>{MethodColour(method)});
        const std::vector<std::string> legend = Find(
            plot, R"re(<(?:path|circle) [^>]*?(?:stroke|fill)="(#[0-9a-f]+)"[^>]*/>\n<text class="legend"[^>]*>)re" +
                      caption + "<");
        EXPECT_EQ(legend, std::vector<std::string>{MethodColour(method)});
    }
    const std::string precision = PrecisionSvg(PrecisionLine(u"1", u"100", u"1", CurrentFormatSettings));
    for (const Method method : {Method::Textbook, Method::Stable}) {
        const std::string caption = Literal(U8(MethodCaption(method)));
        EXPECT_EQ(Find(precision, "fill=\"(#[0-9a-f]+)\">" + caption + "</text>"),
                  std::vector<std::string>{MethodColour(method)});
    }
    EXPECT_STREQ(MethodColour(Method::Textbook), "#e07000");
    EXPECT_STREQ(MethodColour(Method::Stable), "#9467bd");
}

}  // namespace
}  // namespace kvadrat::lab
