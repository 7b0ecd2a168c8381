// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures as a class reads them, checked on their documents: laid out
// for a width, every text is inside the picture, apart from every other and
// at least the size the width promises, and the picture keeps its aspect.
// A text's box is estimated here on its own terms, from its size and its
// number of characters (0.6 em each, a tenth more when bold; from 0.8 em
// above its baseline to 0.2 below), over the lab's golden cases, the plot's
// test cases and drawn cases of every trap and format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "lab/cases/drawn_cases.h"
#include "lab/cases/golden_cases.h"
#include "lab/compare/precision_line.h"
#include "lab/pictures/plot.h"
#include "lab/pictures/plot_request.h"
#include "lab/pictures/plot_svg.h"
#include "lab/pictures/precision_picture.h"
#include "lab/texts/plot_text.h"
#include "solver/format_settings.h"
#include "solver/utf.h"
#include "svg_tree.h"
#include "sweep.h"

namespace kvadrat::lab_check {
namespace {

using lab::PictureSize;

// One estimated text rectangle in document coordinates, where y grows downwards, so top is the
// smaller number. The font size is kept beside the edges because ExpectReadable needs it for the
// gap between neighbours and for the smallest size found.
struct Box {
    std::string text;
    double left, right, top, bottom, size;
};

// What a <text> inherits from the groups around it, with dx and dy the sum of their translations.
// The size starts at 0 on purpose of no group: a text for which no element sets a font-size keeps
// 0 and fails the size check in ExpectReadable.
struct Style {
    double size = 0;
    std::string anchor = "start";
    bool bold = false;
    double dx = 0, dy = 0;
};

// Counts code points, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). "×" is the bytes
// C3 97: C3 is counted, 97 masks to 80 and is not, so the width estimate sees one character.
std::size_t Characters(const std::string& utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Empty text reads as 0, which is also SVG's default for x and y. std::stod takes the leading
// number and ignores what follows it, but throws when the text does not begin with one.
double Number(const std::string& text) { return text.empty() ? 0 : std::stod(text); }

// Every <text>'s box, each in the document's coordinates.
void Collect(const Node& node, Style style, std::vector<Box>& out) {
    // An attribute overrides the inherited value only where the element carries it; testing for
    // its presence first keeps the parent's value in all other cases.
    if (node.attributes.count("font-size")) style.size = Number(node.Attribute("font-size"));
    if (node.attributes.count("text-anchor")) style.anchor = node.Attribute("text-anchor");
    if (node.attributes.count("font-weight")) style.bold = node.Attribute("font-weight") == "bold";
    // Matches only a transform that is one translation with a space between its two numbers. Any
    // other transform leaves the offset as it was, so boxes below a scaled or rotated group would
    // be wrong.
    static const std::regex translate(R"(translate\((\S+) (\S+)\))");
    std::smatch match;
    const std::string transform = node.Attribute("transform");
    if (std::regex_match(transform, match, translate)) {
        // Added to the offset so far, because nested groups move their contents together: 10
        // inside a group moved by 30 lands at 40.
        style.dx += Number(match[1]);
        style.dy += Number(match[2]);
    }
    if (node.name == "text") {
        const double x = style.dx + Number(node.Attribute("x")), y = style.dy + Number(node.Attribute("y"));
        // "x = 0" has five characters: at size 13 it is 0.6 × 13 × 5 = 39 wide, and 42.9 in bold.
        const double width = 0.6 * style.size * static_cast<double>(Characters(node.text)) * (style.bold ? 1.1 : 1);
        // The anchor says which point of the text x names. With x = 100 and a width of 39, "end"
        // gives 61 to 100, "middle" 80.5 to 119.5, and "start" 100 to 139.
        const double left = style.anchor == "end" ? x - width : style.anchor == "middle" ? x - width / 2 : x;
        out.push_back({node.text, left, left + width, y - 0.8 * style.size, y + 0.2 * style.size, style.size});
    }
    // Each child gets its own copy of the style, so what one sets for itself never reaches its
    // siblings.
    for (const Node& child : node.children) Collect(child, style, out);
}

std::string Where(const Box& box) {
    std::ostringstream out;
    out << '"' << box.text << "\" [" << box.left << ", " << box.right << "] × [" << box.top << ", " << box.bottom
        << "] at " << box.size;
    return out.str();
}

struct Layout {
    double width = 0, height = 0;
    std::vector<Box> texts;
};

// The document's size, checked to be shown 1:1 (width and height those of
// the viewBox, which starts at 0 0), and its texts.
std::optional<Layout> Read(const std::string& document) {
    // A document that does not parse yields nullopt, which the tests turn into a fatal failure. A
    // wrong size is only recorded, and the layout is still returned so that its texts are checked
    // too.
    const std::optional<Node> svg = Parse(document);
    if (!svg) return std::nullopt;
    Layout layout;
    std::istringstream view(svg->Attribute("viewBox"));
    // Starting from -1 makes an empty viewBox fail the checks against 0 below, since nothing is
    // then read into these two.
    double x0 = -1, y0 = -1;
    view >> x0 >> y0 >> layout.width >> layout.height;
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(Number(svg->Attribute("width")), layout.width);
    EXPECT_EQ(Number(svg->Attribute("height")), layout.height);
    Collect(*svg, Style{}, layout.texts);
    return layout;
}

// What a width promises: the smallest text from 560 up and on a phone's
// column; without a width, the picture's own size and text.
double Promised(double width, double own) { return width == 0 ? own : width >= 560 ? 13 : 11; }

// Inside the picture, apart from every other text (a tenth of an em at the
// least between two on one line), none smaller than smallest.
void ExpectReadable(const Layout& layout, double smallest) {
    // Guards front() on the next line. A fatal failure here leaves only this function; the calling
    // test goes on with its next case.
    ASSERT_FALSE(layout.texts.empty());
    double least = layout.texts.front().size;
    for (std::size_t i = 0; i < layout.texts.size(); ++i) {
        const Box& a = layout.texts[i];
        least = std::min(least, a.size);
        EXPECT_GE(a.size, smallest) << Where(a);
        EXPECT_TRUE(a.left >= 0 && a.right <= layout.width && a.top >= 0 && a.bottom <= layout.height)
            << Where(a) << " outside " << layout.width << " × " << layout.height;
        // Starting at i + 1 compares each pair once and never a text with itself.
        for (std::size_t j = i + 1; j < layout.texts.size(); ++j) {
            const Box& b = layout.texts[j];
            // A tenth of the smaller of the two sizes, so a small text beside a large one is not
            // held to the large one's spacing.
            const double gap = 0.1 * std::min(a.size, b.size);
            // Strict comparisons let two boxes share an edge: a line whose bottom is 50 and the
            // next whose top is 50 do not meet.
            const bool rows_meet = a.top < b.bottom && b.top < a.bottom;
            // The gap widens both sides of the test, so the order of the two texts does not
            // matter. With both at size 13 the gap is 1.3: a text ending at 50 meets one starting
            // at 51, but not one starting at 52.
            const bool columns_meet = a.left < b.right + gap && b.left < a.right + gap;
            EXPECT_FALSE(rows_meet && columns_meet) << Where(a) << "\n  overlaps " << Where(b);
        }
    }
    // Equality, where the loop asks only for a lower bound: at least one text must really have the
    // promised size. A picture with all its lettering larger fails here.
    EXPECT_EQ(least, smallest);
}

// Text that cannot be converted becomes the empty string, so a mistyped literal would show up as
// an empty coefficient and not as an error here.
std::u16string U16(const char* text) { return Utf8ToUtf16(text).value_or(u""); }

// One set of inputs as a user would type them. The cases below fill it by position, so the order
// of the members matters; those giving only a, b and c get procedure 1, the comma and no format.
struct Typed {
    std::u16string a, b, c;
    int procedure{1};
    char16_t separator{u','};
    std::optional<lab::Format> format{};
};

// Labels a case in the failure trace, with the format named only when the case has one.
std::string Name(const Typed& typed) {
    return Utf16ToUtf8(typed.a + u"; " + typed.b + u"; " + typed.c) + " procedure " + std::to_string(typed.procedure) +
           (typed.format ? " in " + std::string(lab::Traits(*typed.format).name) : "");
}

// The golden cases, the plot's own test cases, pictures that are a
// sentence, and drawn cases of every trap in every format.
std::vector<Typed> PlotCases() {
    std::vector<Typed> cases;
    for (const lab::LabCase& golden : lab::GoldenCases()) cases.push_back({golden.a, golden.b, golden.c});
    // Written with the decimal comma, the default separator of Typed. Between them they give two
    // roots, a double root, a complex pair, a line, both ends of the double range, 1E4000 beyond
    // it, no solution, every x, and a text that is no number.
    const char* const own[][3] = {{"1", "-3", "2"},
                                  {"1", "2", "1"},
                                  {"1", "1", "1"},
                                  {"0", "2", "-4"},
                                  {"4,9E-324", "1", "1"},
                                  {"4,9E-324", "4,9E-324", "4,9E-324"},
                                  {"1E308", "1E308", "1E308"},
                                  {"1E308", "1", "4,9E-324"},
                                  {"4,9E-324", "1E308", "1"},
                                  {"1E4000", "1", "1"},
                                  {"0", "0", "1"},
                                  {"0", "0", "0"},
                                  {"x", "1", "1"}};
    for (const auto& abc : own) cases.push_back({U16(abc[0]), U16(abc[1]), U16(abc[2])});
    cases.push_back({u"1,5", u"1", u"1", 3});  // button 3 refuses the comma
    // The one case here typed with a decimal point, and the only one outside the draws that names
    // a format.
    cases.push_back({u"1", u"100", u"1", 1, u'.', lab::Format::Half});
    const TFormatSettings comma{u','};
    // Every trap is drawn in every format with seeds 1 and 7, or with seed 1 alone in a sanitized
    // run, which keeps the product of traps, formats, widths and text sizes affordable.
    for (const lab::Trap trap : lab::AllTraps())
        for (const lab::Format format : lab::AllFormats())
            for (const std::uint64_t seed :
                 (lab::SanitizedRun() ? std::vector<std::uint64_t>{1u} : std::vector<std::uint64_t>{1u, 7u})) {
                // The texts are written with the comma, so the case must carry the comma as its
                // separator as well.
                const auto texts = lab::TypedTexts(lab::Draw(trap, format, seed), comma);
                cases.push_back({texts[0], texts[1], texts[2], 1, u',', format});
                // And as the program's own comparison reads them.
                if (format == lab::Format::Double) cases.push_back({texts[0], texts[1], texts[2]});
            }
    return cases;
}

// 0 asks for the picture's own width, and 559 and 560 stand on either side of the limit in
// Promised.
const std::vector<double> kWidths = lab::SweepOf<double>({0, 320, 360, 559, 560, 640, 1000});

// Follows one path for each case and width: PlotTyped builds the plot, PlotSvg writes it, Read
// takes the boxes back out of the document, and ExpectReadable judges them against the lettering
// size the plot itself reports.
TEST(PictureGeometryTest, PlotTextsInsideApartAndLargeEnough) {
    for (const Typed& typed : PlotCases()) {
        for (const double width : kWidths) {
            SCOPED_TRACE(Name(typed) + " at width " + std::to_string(width));
            const lab::Plot plot = lab::PlotTyped(typed.a, typed.b, typed.c, typed.procedure,
                                                  TFormatSettings{typed.separator}, typed.format, PictureSize{width})
                                       .plot;
            const std::optional<Layout> layout = Read(lab::PlotSvg(plot));
            // Fatal inside the test body: one malformed document ends the whole test, and the
            // later cases do not run.
            ASSERT_TRUE(layout);
            // Without a width the picture is 640 wide but keeps its own text of 11. Asking for 640
            // outright gives the same width with text of 13, so the two requests are not
            // interchangeable.
            EXPECT_EQ(layout->width, width == 0 ? 640 : width);
            EXPECT_EQ(plot.lettering.size, Promised(width, 11));
            ExpectReadable(*layout, plot.lettering.size);
        }
    }
}

// A front's own text size: every text at least that size, inside and apart,
// the picture as wide as asked and its area taller than a text line.
const std::vector<double> kTextSizes = lab::SweepOf<double>({13, 16, 20});
// 0 has no place in this list, because the test below compares the document's width directly with
// the one asked.
const std::vector<double> kTextWidths = lab::SweepOf<double>({360, 640, 1000});

TEST(PictureGeometryTest, PlotHonoursTheTextSizeAsked) {
    for (const Typed& typed : PlotCases()) {
        for (const double text : kTextSizes)
            for (const double width : kTextWidths) {
                SCOPED_TRACE(Name(typed) + " at width " + std::to_string(width) + ", text " + std::to_string(text));
                // The 0 between width and text leaves the height to the picture.
                const lab::Plot plot =
                    lab::PlotTyped(typed.a, typed.b, typed.c, typed.procedure, TFormatSettings{typed.separator},
                                   typed.format, PictureSize{width, 0, text})
                        .plot;
                const std::optional<Layout> layout = Read(lab::PlotSvg(plot));
                ASSERT_TRUE(layout);
                EXPECT_EQ(layout->width, width);
                // An asked size can raise the promised one but not lower it: 16 at width 360 gives
                // max(16, 11) = 16, and 13 at width 1000 equals the promise of 13.
                EXPECT_EQ(plot.lettering.size, std::max(text, Promised(width, 11)));
                ExpectReadable(*layout, plot.lettering.size);
                // A picture that is only a sentence has no panels, so this loop then checks
                // nothing.
                for (const lab::PlotPanel& panel : plot.panels) {
                    // Stricter than one line of text: at size 16 the area must be more than 48
                    // high.
                    EXPECT_GT(panel.bottom - panel.top, 3 * text);
                    EXPECT_LE(panel.right, width);
                }
            }
    }
}

// A given height is met exactly, also by the last row, where a = b = 0 leaves only a sentence to
// show.
TEST(PictureGeometryTest, PlotFillsTheHeightItIsGiven) {
    const struct {
        double width, height;
        const char *a, *b, *c;
    } cases[] = {
        {640, 700, "1", "1E154", "1"},
        {360, 900, "7778742049", "-9615053952", "2971215073"},
        {1000, 560, "1", "-3", "2"},
        {360, 200, "0", "0", "1"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.a) + "; " + row.b + "; " + row.c + " at " + std::to_string(row.width) + " × " +
                     std::to_string(row.height));
        const lab::Plot plot = lab::PlotTyped(U16(row.a), U16(row.b), U16(row.c), 1, TFormatSettings{u','},
                                              std::nullopt, PictureSize{row.width, row.height})
                                   .plot;
        const std::optional<Layout> layout = Read(lab::PlotSvg(plot));
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->width, row.width);
        EXPECT_EQ(layout->height, row.height);
        ExpectReadable(*layout, plot.lettering.size);
    }
}

// A height too short for every panel: the document no taller, everything in
// it inside and apart, the overview kept and the zooms in their order while
// they fit; the description names the headings of those left out.
TEST(PictureGeometryTest, PlotLeavesOutThePanelsAShortHeightCannotHold) {
    // Totals over all cases, checked at the end of the test.
    std::size_t left_out = 0, legend_left_out = 0;
    for (const Typed& typed : PlotCases()) {
        for (const double width : {420.0, 640.0})
            for (const double text : (lab::SanitizedRun() ? std::vector{16.0} : std::vector{13.0, 16.0})) {
                // Only the height varies between calls; the case, width and text size come from
                // the loops around. A height of 0 gives the picture in full.
                const auto draw = [&](double height) {
                    return lab::PlotTyped(typed.a, typed.b, typed.c, typed.procedure, TFormatSettings{typed.separator},
                                          typed.format, PictureSize{width, height, text})
                        .plot;
                };
                // The reference for all four heights: the same width and text with nothing left
                // out, so its headings and their order are what the shorter pictures are compared
                // with.
                const lab::Plot whole = draw(0);
                for (const double height : {150.0, 220.0, 300.0, 600.0}) {
                    SCOPED_TRACE(Name(typed) + " at " + std::to_string(width) + " × " + std::to_string(height) +
                                 ", text " + std::to_string(text));
                    const lab::Plot plot = draw(height);
                    const std::string document = lab::PlotSvg(plot);
                    const std::optional<Layout> layout = Read(document);
                    ASSERT_TRUE(layout);
                    EXPECT_EQ(layout->width, width);
                    // An upper bound only: a picture may end above the height it was given.
                    EXPECT_LE(layout->height, height);
                    ExpectReadable(*layout, plot.lettering.size);
                    // A sentence in place of a plot has no panels or legend to account for, so
                    // only its size and readability are checked.
                    if (plot.no_plot) continue;
                    // The overview stays however short the height, so the list is never empty
                    // here; the next line relies on that for front().
                    ASSERT_FALSE(plot.panels.empty());
                    EXPECT_EQ(plot.panels.front().kind, lab::PanelKind::Overview);
                    // The panels drawn and those left out are the whole
                    // picture's, in its order.
                    ASSERT_EQ(plot.panels.size() + plot.left_out.size(), whole.panels.size());
                    // The drawn panels must be the first ones and left_out the rest. With three in
                    // the whole and two drawn, k = 0 and 1 compare with the panels and k = 2 with
                    // left_out[0]. The equal totals asserted above keep that index in range.
                    for (std::size_t k = 0; k < whole.panels.size(); ++k) {
                        const std::u16string& heading = whole.panels[k].heading;
                        if (k < plot.panels.size()) {
                            EXPECT_EQ(Utf16ToUtf8(plot.panels[k].heading), Utf16ToUtf8(heading));
                        } else {
                            EXPECT_EQ(Utf16ToUtf8(plot.left_out[k - plot.panels.size()]), Utf16ToUtf8(heading));
                        }
                    }
                    const std::optional<Node> svg = Parse(document);
                    ASSERT_TRUE(svg);
                    // at(0) throws when the document has no description, which fails the test
                    // instead of reading past an empty list.
                    const std::string desc = svg->All("desc").at(0)->text;
                    for (const std::u16string& heading : plot.left_out)
                        EXPECT_NE(desc.find(Utf16ToUtf8(heading)), std::string::npos) << desc;
                    // The Czech words say that something did not fit into this height.
                    const bool said = desc.find("Do této výšky se nevešlo") != std::string::npos;
                    // Holds in both directions: the sentence must appear when a panel, the legend
                    // or arrows were dropped, and must not appear when everything is there.
                    EXPECT_EQ(said, !plot.left_out.empty() || plot.legend_left_out || plot.arrows_left_out) << desc;
                    EXPECT_EQ(svg->All("text", "legend").empty(), plot.legend_left_out);
                    left_out += plot.left_out.size();
                    legend_left_out += plot.legend_left_out ? 1 : 0;
                    // A height that holds the whole picture leaves nothing out.
                    if (whole.height <= height)
                        EXPECT_TRUE(plot.left_out.empty() && !plot.legend_left_out && !plot.arrows_left_out);
                }
            }
    }
    // Without these two checks the test could pass with nothing ever left out, its loops over
    // left_out never having run.
    EXPECT_GT(left_out, 0u);
    EXPECT_GT(legend_left_out, 0u);
}

// An arrow's words wrap inside the picture and lose none of what they say.
TEST(PictureGeometryTest, ArrowWordsWrapWholeInsideThePicture) {
    for (const double width : kWidths) {
        SCOPED_TRACE(width);
        const lab::TypedPlot typed =
            lab::PlotTyped(u"1", u"1E154", u"1", 1, TFormatSettings{u','}, std::nullopt, PictureSize{width});
        // The overview and one zoom; the fixed indexes below depend on this count and on the
        // single arrow.
        ASSERT_EQ(typed.plot.panels.size(), 2u);
        ASSERT_EQ(typed.plot.panels[1].arrows.size(), 1u);
        const lab::PlotArrow& arrow = typed.plot.panels[1].arrows[0];
        std::u16string said;
        // Joining the lines with single spaces undoes the wrapping, so the comparison is the same
        // at every width and a lost or repeated word still shows.
        for (const std::u16string& line : arrow.lines) said += (said.empty() ? u"" : u" ") + line;
        std::u16string meant;
        for (const std::u16string& line :
             lab::ArrowText(lab::MethodCaptions(arrow.methods), u"x1", u"-1,57360583809999E137", true, 291))
            meant += (meant.empty() ? u"" : u" ") + line;
        EXPECT_EQ(Utf16ToUtf8(said), Utf16ToUtf8(meant));
        const std::optional<Node> svg = Parse(lab::PlotSvg(typed.plot));
        ASSERT_TRUE(svg);
        const std::optional<Layout> layout = Read(lab::PlotSvg(typed.plot));
        ASSERT_TRUE(layout);
        std::vector<Box> words;
        // Collect starts at the arrow's own group and sees nothing of the elements around it, so
        // the inherited text size has to be handed in. Their translations are not handed in: the
        // comparison with arrow.px assumes they have none.
        Collect(*svg->All("g", "arrow").at(0), Style{typed.plot.lettering.size}, words);
        // One <text> for each wrapped line, so no line is dropped between the plot and its
        // document.
        ASSERT_EQ(words.size(), arrow.lines.size());
        // Right of the arrow on the left edge, inside the picture.
        for (const Box& box : words) {
            EXPECT_GE(box.left, arrow.px) << Where(box);
            EXPECT_LE(box.right, layout->width) << Where(box);
        }
    }
}

// The dotted x = 0 line is in the legend wherever a panel draws it.
TEST(PictureGeometryTest, OriginLineIsInTheLegend) {
    for (const Typed& typed : PlotCases()) {
        for (const double width : {0.0, 360.0}) {
            SCOPED_TRACE(Name(typed) + " at width " + std::to_string(width));
            const lab::Plot plot = lab::PlotTyped(typed.a, typed.b, typed.c, typed.procedure,
                                                  TFormatSettings{typed.separator}, typed.format, PictureSize{width})
                                       .plot;
            const std::optional<Node> svg = Parse(lab::PlotSvg(plot));
            ASSERT_TRUE(svg);
            // Taken from the document and not from the plot, so both sides of the final comparison
            // describe what is really drawn.
            const bool drawn = !svg->All("line", "origin").empty();
            bool legend = false;
            for (const Node* group : svg->All("g", "legend"))
                for (const Node& entry : group->children) {
                    // An entry counts only when its first path has the dash pattern "2 3" and its
                    // words contain "x = 0"; either alone could belong to another line.
                    const std::vector<const Node*> paths = entry.All("path");
                    std::string words;
                    // The space after each text lets a label broken into "x =" and "0" still read
                    // as "x = 0".
                    for (const Node* text : entry.All("text")) words += text->text + " ";
                    legend = legend || (!paths.empty() && paths[0]->Attribute("stroke-dasharray") == "2 3" &&
                                        words.find("x = 0") != std::string::npos);
                }
            // Equality also rejects the reverse, a legend entry for a line that no panel draws.
            EXPECT_EQ(legend, drawn);
        }
    }
}

// Each case is one whole line of the precision picture, a point for each format. The draws use one
// format and one seed per trap, since PrecisionLine goes through the formats itself.
std::vector<std::vector<lab::PrecisionPoint>> PrecisionCases() {
    std::vector<std::vector<lab::PrecisionPoint>> lines;
    const TFormatSettings comma{u','};
    for (const lab::LabCase& golden : lab::GoldenCases())
        lines.push_back(lab::PrecisionLine(golden.a, golden.b, golden.c, comma));
    const char16_t* const own[][3] = {
        {u"1", u"100", u"1"}, {u"1", u"1E5", u"1"}, {u"1", u"-3", u"2"}, {u"0", u"0", u"1"}, {u"1E-300", u"1", u"1"}};
    for (const auto& abc : own) lines.push_back(lab::PrecisionLine(abc[0], abc[1], abc[2], comma));
    for (const lab::Trap trap : lab::AllTraps()) {
        const auto texts = lab::TypedTexts(lab::Draw(trap, lab::Format::Single, 3), comma);
        lines.push_back(lab::PrecisionLine(texts[0], texts[1], texts[2], comma));
    }
    return lines;
}

TEST(PictureGeometryTest, PrecisionTextsInsideApartAndLargeEnough) {
    // Numbers the cases for the trace, as a line of points has no short name; it moves on once per
    // case, after all its sizes.
    std::size_t k = 0;
    for (const auto& line : PrecisionCases()) {
        for (const double width : kWidths) {
            SCOPED_TRACE("case " + std::to_string(k) + " at width " + std::to_string(width));
            const std::optional<Layout> layout = Read(lab::PrecisionSvg(line, PictureSize{width}));
            ASSERT_TRUE(layout);
            // This picture's own width is 696 and its own text 13, unlike the plot's 640 and 11.
            EXPECT_EQ(layout->width, width == 0 ? 696 : width);
            EXPECT_EQ(lab::PrecisionTextSize(PictureSize{width}), Promised(width, 13));
            ExpectReadable(*layout, lab::PrecisionTextSize(PictureSize{width}));
        }
        // At a width of 360 the promise is 11, hence the constant below. The height must be met
        // exactly, whether it is short or tall.
        for (const double height : {300.0, 600.0}) {
            const std::optional<Layout> layout = Read(lab::PrecisionSvg(line, PictureSize{360, height}));
            ASSERT_TRUE(layout);
            EXPECT_EQ(layout->height, height);
            ExpectReadable(*layout, 11);
        }
        for (const double text : kTextSizes)
            for (const double width : kTextWidths) {
                SCOPED_TRACE("case " + std::to_string(k) + " at width " + std::to_string(width) + ", text " +
                             std::to_string(text));
                const PictureSize size{width, 0, text};
                const std::optional<Layout> layout = Read(lab::PrecisionSvg(line, size));
                ASSERT_TRUE(layout);
                EXPECT_EQ(layout->width, width);
                EXPECT_EQ(lab::PrecisionTextSize(size), std::max(text, Promised(width, 13)));
                ExpectReadable(*layout, lab::PrecisionTextSize(size));
            }
        ++k;
    }
}

// The points of a polyline, as written.
std::vector<std::pair<double, double>> Points(const Node& polyline) {
    std::vector<std::pair<double, double>> points;
    // Kept in a named string because the regex iterator and its matches point into it; a temporary
    // would be gone before the loop reads them. "1.5,2 3,4" gives (1.5, 2) and (3, 4), since
    // neither half can cross a space.
    const std::string list = polyline.Attribute("points");
    const std::regex pair(R"((\S+),(\S+))");
    for (std::sregex_iterator it(list.begin(), list.end(), pair), end; it != end; ++it)
        points.emplace_back(Number((*it)[1]), Number((*it)[2]));
    return points;
}

// Where two of the precision picture's lines run together, the one under is
// the wider, so that both show; the ceiling among them.
TEST(PictureGeometryTest, PrecisionLineUnderAnotherShowsBesideIt) {
    bool shared = false;
    for (const auto& line : PrecisionCases()) {
        const std::optional<Node> svg = Parse(lab::PrecisionSvg(line));
        ASSERT_TRUE(svg);
        // In document order, and SVG paints later elements over earlier ones, so for i < j line i
        // lies under line j.
        const std::vector<const Node*> lines = svg->All("polyline");
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                const auto under = Points(*lines[i]), over = Points(*lines[j]);
                bool together = false;
                // Two lines run together when they share a segment with the same end points, in
                // either direction. Writing p + 1 < size() also keeps an empty list out of the
                // loop, where size() - 1 would wrap around.
                for (std::size_t p = 0; p + 1 < under.size(); ++p)
                    for (std::size_t q = 0; q + 1 < over.size(); ++q)
                        together = together || (under[p] == over[q] && under[p + 1] == over[q + 1]) ||
                                   (under[p] == over[q + 1] && under[p + 1] == over[q]);
                if (!together) continue;
                shared = true;
                // Strictly wider: at equal widths the upper line would cover the lower one
                // completely.
                EXPECT_GT(Number(lines[i]->Attribute("stroke-width")), Number(lines[j]->Attribute("stroke-width")))
                    << lines[i]->Attribute("class") << " under " << lines[j]->Attribute("class");
            }
    }
    EXPECT_TRUE(shared);  // 1; 100; 1: the stable formula gets every digit the format holds
}

// Each drawn point names its format and the digits there, and every format
// is named under the axis.
TEST(PictureGeometryTest, PrecisionPointsNameTheirFormats) {
    for (const auto& line : PrecisionCases()) {
        const std::optional<Node> svg = Parse(lab::PrecisionSvg(line));
        ASSERT_TRUE(svg);
        std::vector<std::string> named;
        for (const Node* text : svg->All("text", "format")) named.push_back(text->text);
        for (const lab::PrecisionPoint& point : line) {
            const std::string standard(lab::Traits(point.format).standard);
            // rfind with position 0 tests only the beginning of the label. The " (" after the name
            // keeps it from matching a longer name that starts the same way, and the count of 1
            // rules out both absent and repeated labels.
            EXPECT_EQ(std::count_if(named.begin(), named.end(),
                                    [&](const std::string& name) { return name.rfind(standard + " (", 0) == 0; }),
                      1)
                << standard;
        }
        // The same word serves as the polyline's class and chooses which row of each point is
        // read.
        for (const char* formula : {"textbook", "stable"}) {
            const std::vector<const Node*> drawn = svg->All("polyline", formula);
            if (drawn.empty()) continue;
            // The formats with a point, in the line's order.
            std::vector<std::string> expected;
            for (const lab::PrecisionPoint& point : line) {
                const lab::RootsRow& row = std::string(formula) == "textbook" ? point.textbook : point.stable;
                // A format has a point when the formula did not fail there and at least one root
                // has a digit count.
                if (row.failure != FailureClass::None || (!row.x1_digits && !row.x2_digits)) continue;
                // The worse root decides, and 99 stands in for a root without a count so that it
                // never wins. With x1 at 3, x2 without a count and a limit of 7, min(3, 99, 7) is
                // 3.
                const int digits =
                    std::min({row.x1_digits.value_or(99), row.x2_digits.value_or(99), lab::AllDigits(point.format)});
                expected.push_back(std::string(lab::Traits(point.format).standard) + " " + std::to_string(digits));
            }
            const auto points = Points(*drawn[0]);
            // Must be fatal, because the loop below uses one index for both lists.
            ASSERT_EQ(points.size(), expected.size()) << formula;
            const std::string caption = Utf16ToUtf8(
                lab::MethodCaption(std::string(formula) == "textbook" ? lab::Method::Textbook : lab::Method::Stable));
            for (std::size_t k = 0; k < points.size(); ++k) {
                bool found = false;
                for (const Node* dot : svg->All("circle", "point")) {
                    const std::vector<const Node*> title = dot->All("title");
                    // A vertex is matched with its circle by the coordinates as written. Testing
                    // title.size() first keeps title[0] from being read on a circle without a
                    // title.
                    found = found || (Number(dot->Attribute("cx")) == points[k].first &&
                                      Number(dot->Attribute("cy")) == points[k].second && title.size() == 1 &&
                                      title[0]->text == caption + ": " + expected[k]);
                }
                EXPECT_TRUE(found) << formula << " " << expected[k];
            }
        }
    }
}

}  // namespace
}  // namespace kvadrat::lab_check
