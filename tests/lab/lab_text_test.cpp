// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/lab_text.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "lab/exact.h"
#include "solver/extended.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

std::string U8(std::u16string_view text) { return Utf16ToUtf8(text); }

// The lab's decimals: every digit that tells values of the format apart,
// trailing zeros dropped, the separator given, an exponent outside
// 1E-5 … 1E21.
TEST(LabTextTest, DecimalText) {
    const TFormatSettings comma{u','};
    const struct {
        Extended value;
        Format format;
        const char* text;
    } cases[] = {
        {Extended(1.0), Format::Extended, "1"},
        {Extended(-0.5), Format::Extended, "-0,5"},
        {Extended(100000000.0), Format::Double, "100000000"},
        {Extended(1e16), Format::Extended, "10000000000000000"},
        {Extended(1e21), Format::Extended, "1E21"},
        {Extended(1e-5), Format::Double, "0,000010000000000000001"},
        {Extended(0.125), Format::Double, "0,125"},
        {Extended(1e-6), Format::Double, "9,9999999999999995E-7"},
        {Extended(0.1), Format::Double, "0,10000000000000001"},
        // 1/3 rounded to 64 bits, then to 21 digits.
        {RoundedQuotient(Extended(1.0), Extended(3.0)), Format::Extended, "0,333333333333333333342"},
        {Extended(1e154), Format::Extended, "1,00000000000000003695E154"},
        {Extended::FromImage(0x0000, 1), Format::Extended, "3,64519953188247460253E-4951"},
        {-Extended(), Format::Extended, "-0"},
        {Extended::Infinity(true), Format::Extended, "-INF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToH80(c.value));
        EXPECT_EQ(U8(DecimalText(c.value, c.format, comma)), c.text);
    }
    EXPECT_EQ(U8(DecimalText(Extended(-2.5), Format::Double, TFormatSettings{u'.'})), "-2.5");
}

// The examples' buttons, in the lab window and on the page, and the hint
// that names the buttons' rows by their captions.
TEST(LabTextTest, ExampleLabelAndTraceHint) {
    EXPECT_EQ(U8(ExampleLabel(GoldenCases()[0])), "a = 1; b = 100000000; c = 1");
    EXPECT_EQ(U8(ExampleLabel({u"0,5", u"-1E8", u"2,25"})), "a = 0,5; b = -1E8; c = 2,25");
    std::u16string hint;
    for (const auto& [key, text] : LabTexts())
        if (key == "trace_hint") hint = text;
    EXPECT_EQ(U8(hint),
              "Kroky výpočtu mají řádky „Výpočet bez ošetření chyb“, „Výpočet s ošetřením diskriminantu“ a „ŘEŠENÍ S "
              "KOMPLEXNÍM OŠETŘENÍM CHYB“: vyberte jeden z nich v tabulce.");
}

// The lab's name heads its title, as the desktop entry's action names it.
TEST(LabTextTest, TitleStartsWithTheLabsName) {
    EXPECT_EQ(U8(kLabName), "Laboratoř přesnosti");
    std::u16string title;
    for (const auto& [key, text] : LabTexts())
        if (key == "title") title = text;
    EXPECT_EQ(U8(title), "Laboratoř přesnosti: proč jsou číslice takové, jaké jsou");
}

// A trace's columns: what a student reads first, then the operands, the
// 80-bit image and the line of code, which the page and the lab window show
// on request; each cell under its own heading. Step 12 of 1, 100000000, 1 is
// the cancelling sum of button 1.
TEST(LabTextTest, TraceColumnsPutTheStudentsFirst) {
    const struct {
        const char* heading;
        bool on_request;
        const char* cell;
    } expected[] = {
        {"Krok", false, "12"},
        {"Výraz", false, "s1 + -b"},
        {"Výsledek", false, "-2,00016074813902378082E-8"},
        {"Chyba zaokrouhlení (ulp)", false, "0 (přesně)"},
        {"Ztracené bity", false, "52 z 64"},
        {"Operandy", true, "99999999,9999999799984 + -100000000"},
        {"80 bitů výsledku", true, "bfe5abd0000000000000"},
        {"Řádek kódu", true, "Store(RootX1, (s1 + -b) / (kTwo * a));"},
    };
    const Comparison comparison = CompareFormulas(u"1", u"100000000", u"1", true);
    ASSERT_TRUE(comparison.rows[0].trace);
    const auto& steps = comparison.rows[0].trace->steps;
    ASSERT_GE(steps.size(), 12u);
    const std::vector<LabColumn> columns = TraceColumns();
    const std::vector<std::u16string> cells = TraceCells(steps[11], 12, TFormatSettings{u','});
    ASSERT_EQ(columns.size(), std::size(expected));
    ASSERT_EQ(cells.size(), std::size(expected));
    for (std::size_t k = 0; k < columns.size(); ++k) {
        EXPECT_EQ(U8(columns[k].heading), expected[k].heading);
        EXPECT_EQ(columns[k].on_request, expected[k].on_request) << expected[k].heading;
        EXPECT_EQ(U8(cells[k]), expected[k].cell) << expected[k].heading;
    }
    // The comparison is all a student's: nothing in it waits for a request.
    for (const LabColumn& column : ComparisonColumns()) EXPECT_FALSE(column.on_request) << U8(column.heading);
}

// A terminal has no switch: its trace has every column, the code line as the
// heading of its steps, and no line ends in spaces.
TEST(LabTextTest, TraceTextHasEveryColumn) {
    const Comparison comparison = CompareFormulas(u"1", u"100000000", u"1", true);
    ASSERT_TRUE(comparison.rows[0].trace);
    const std::string text = TraceText(*comparison.rows[0].trace, TFormatSettings{u','});
    const std::string first = text.substr(0, text.find('\n'));
    std::size_t from = 0;
    for (const LabColumn& column : TraceColumns()) {
        if (column.heading == u"Řádek kódu") continue;
        const std::size_t at = first.find(U8(column.heading), from);
        EXPECT_NE(at, std::string::npos) << U8(column.heading) << " in " << first;
        from = at == std::string::npos ? from : at;
    }
    EXPECT_NE(text.find("\nŘádek kódu: Store(RootX1, (s1 + -b) / (kTwo * a));\n12    s1 + -b "), std::string::npos)
        << text;
    EXPECT_EQ(text.find(" \n"), std::string::npos) << text;
}

// An error in ulps as the texts and the answers print it: six digits at
// most, positional from 1E-5 up to 1E6, the C notation's exponent otherwise.
TEST(LabTextTest, UlpErrorText) {
    const struct {
        UlpError error;
        const char* text;
    } cases[] = {
        {{}, "0"},
        {{-25, -2}, "-0.25"},
        {{5, -1}, "0.5"},
        {{-499999, -6}, "-0.499999"},
        {{123456, -10}, "0.0000123456"},
        {{123456, -11}, "1.23456e-6"},
        {{35, -4791}, "3.5e-4790"},
        {{-1, -20}, "-1e-20"},
        {{123, 3}, "123000"},
        {{1, 6}, "1e6"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UlpErrorText(c.error), c.text);
        EXPECT_EQ(c.error.Exact(), std::string(c.text) == "0") << c.text;
        EXPECT_EQ(c.error.Negative(), c.text[0] == '-') << c.text;
    }
}

}  // namespace
}  // namespace kvadrat::lab
