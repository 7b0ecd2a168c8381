// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/cases/drawn_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "lab/compare/compare.h"
#include "lab/compare/format_compare.h"
#include "lab/texts/lab_text.h"
#include "solver/format_settings.h"
#include "solver/utf.h"
#include "sweep.h"

namespace kvadrat::lab {
namespace {

std::string U8(std::u16string_view text) { return Utf16ToUtf8(text); }

std::string Describe(Trap trap, Format format, std::uint64_t seed) {
    return std::string(TrapName(trap)) + " in " + std::string(Traits(format).name) + ", seed " + std::to_string(seed);
}

bool Shows(const DrawnCase& drawn) {
    const auto t = TypedTexts(drawn, CurrentFormatSettings);
    return ShowsTrap(drawn.trap, drawn.format, t,
                     CompareInFormat(t[0], t[1], t[2], drawn.format, CurrentFormatSettings), CurrentFormatSettings);
}

// Each trap by its name in the JSON lines and its label for a teacher, in
// the order they are offered.
TEST(DrawnCasesTest, NamesAndLabels) {
    const struct {
        Trap trap;
        const char* name;
        const char* label;
    } cases[] = {
        {Trap::Cancellation, "cancellation", "odečtení blízkých čísel"},
        {Trap::DiscriminantSign, "discriminant_sign", "diskriminant se špatným znaménkem"},
        {Trap::Overflow, "overflow", "přetečení b²"},
        {Trap::Underflow, "underflow", "podtečení mezivýsledku"},
        {Trap::DoubleRoot, "double_root", "dvojnásobný kořen"},
    };
    ASSERT_EQ(AllTraps().size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        EXPECT_EQ(AllTraps()[k], cases[k].trap);
        EXPECT_EQ(TrapName(cases[k].trap), cases[k].name);
        EXPECT_EQ(TrapNamed(cases[k].name), cases[k].trap);
        EXPECT_EQ(U8(TrapLabel(cases[k].trap)), cases[k].label);
    }
    for (const char* unknown : {"", "Overflow", "double root", "overflow "})
        EXPECT_FALSE(TrapNamed(unknown)) << unknown;
}

// The judge itself: a case shows its trap in the format it was made for and
// not in one with the bits or the range to spare; an equation without a trap
// shows none.
TEST(DrawnCasesTest, ShowsTrapJudges) {
    const struct {
        Trap trap;
        Format format;
        std::array<std::u16string, 3> texts;
        bool shows;
    } cases[] = {
        {Trap::Cancellation, Format::Half, {u"-1", u"-50", u"-0,5"}, true},
        {Trap::Cancellation, Format::Quad, {u"-1", u"-50", u"-0,5"}, false},
        {Trap::Overflow, Format::Half, {u"-7", u"-6000", u"-4"}, true},
        {Trap::Overflow, Format::Single, {u"-7", u"-6000", u"-4"}, false},
        // b itself beyond the range: the reading fails, not b * b.
        {Trap::Overflow, Format::Half, {u"1", u"70000", u"1"}, false},
        {Trap::Underflow, Format::Double, {u"8E-265", u"-7E-265", u"-7E-265"}, true},
        {Trap::Underflow, Format::Extended, {u"8E-265", u"-7E-265", u"-7E-265"}, false},
        // 173² − 4·7484 = −7 by hand and as stored; binary16 rounds 173² to 29 936: D = 0.
        {Trap::DiscriminantSign, Format::Half, {u"1", u"173", u"7484"}, true},
        {Trap::DiscriminantSign, Format::Single, {u"1", u"173", u"7484"}, false},
        // D = 0 by hand: the textbook's double root is right as typed, wrong
        // only for the coefficients binary16 stores.
        {Trap::DiscriminantSign, Format::Half, {u"2", u"0,36", u"0,0162"}, false},
        {Trap::DiscriminantSign, Format::Half, {u"-0,7", u"7", u"-17,5"}, false},
        {Trap::DoubleRoot, Format::Half, {u"0,9", u"-10,8", u"32,4"}, true},
        // Held exactly, the double root stays one.
        {Trap::DoubleRoot, Format::Half, {u"1", u"-2", u"1"}, false},
        // Not a double root in decimal, whatever the format makes of it.
        {Trap::DoubleRoot, Format::Half, {u"1", u"-2", u"1,0001"}, false},
    };
    const FormatSettingsInstalled comma(TFormatSettings{u','});
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.trap, c.format, 0) + ": " + U8(c.texts[1]));
        const auto& t = c.texts;
        EXPECT_EQ(ShowsTrap(c.trap, c.format, t, CompareInFormat(t[0], t[1], t[2], c.format, CurrentFormatSettings),
                            CurrentFormatSettings),
                  c.shows);
    }
    const std::array<std::u16string, 3> plain = {u"1", u"-3", u"2"};
    for (const Format format : AllFormats()) {
        const FormatComparison comparison =
            CompareInFormat(plain[0], plain[1], plain[2], format, CurrentFormatSettings);
        for (const Trap trap : AllTraps())
            EXPECT_FALSE(ShowsTrap(trap, format, plain, comparison, CurrentFormatSettings))
                << Describe(trap, format, 0);
    }
}

// The double root is a property of the texts as the program reads them:
// with the separator "0" a "0" in "-108E-1" is a digit, not a separator.
TEST(DrawnCasesTest, DoubleRootIsJudgedOnTheProgramsReading) {
    const std::array<std::u16string, 3> texts = {u"9E-1", u"-108E-1", u"324E-1"};
    for (const char16_t separator : {u',', u'0', u'5'}) {
        SCOPED_TRACE(U8(std::u16string(1, separator)));
        const TFormatSettings settings{separator};
        const FormatComparison comparison = CompareInFormat(texts[0], texts[1], texts[2], Format::Half, settings);
        EXPECT_TRUE(ShowsTrap(Trap::DoubleRoot, Format::Half, texts, comparison, settings));
        // Read otherwise, the same texts are no double root.
        EXPECT_FALSE(ShowsTrap(Trap::DoubleRoot, Format::Half, {u"9E-1", u"-18E-1", u"324E-1"}, comparison, settings));
    }
}

class DrawnTrapTest : public testing::TestWithParam<std::tuple<Trap, Format>> {};

// Every trap shows in every format, seed after seed, by the comparison's own
// exact model; the fixed case stands in only now and then.
TEST_P(DrawnTrapTest, EveryDrawShowsIt) {
    const FormatSettingsInstalled comma(TFormatSettings{u','});
    constexpr std::uint64_t kSeeds = 1000;
    const auto [trap, format] = GetParam();
    std::uint64_t fallbacks = 0;
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
        const DrawnCase drawn = Draw(trap, format, seed);
        const auto texts = TypedTexts(drawn, CurrentFormatSettings);
        SCOPED_TRACE(Describe(trap, format, seed) + ": " + U8(texts[0]) + "; " + U8(texts[1]) + "; " + U8(texts[2]));
        ASSERT_EQ(drawn.trap, trap);
        ASSERT_EQ(drawn.format, format);
        ASSERT_EQ(drawn.seed, seed);
        ASSERT_TRUE(Shows(drawn));
        fallbacks += drawn.fallback ? 1 : 0;
    }
    EXPECT_LT(fallbacks, kSeeds / 100);
}

// The comparison a front shows of a drawn case, the typed equation's exact
// roots among its rows: the trap holds against them as against the stored
// coefficients' (a double root is one by hand, a wrong sign of D is wrong by
// hand too), measured here by the rows' own digits, not by the judge.
TEST_P(DrawnTrapTest, EveryDrawShowsItAsTyped) {
    const FormatSettingsInstalled comma(TFormatSettings{u','});
    const std::uint64_t kSeeds = SweepCount(1000);
    const auto [trap, format] = GetParam();
    const int all = AllDigits(format);
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
        const auto t = TypedTexts(Draw(trap, format, seed), CurrentFormatSettings);
        SCOPED_TRACE(Describe(trap, format, seed) + ": " + U8(t[0]) + "; " + U8(t[1]) + "; " + U8(t[2]));
        const Comparison comparison = CompareFormulas(t[0], t[1], t[2], CurrentFormatSettings, false, format);
        const auto row = [&comparison](Method method) -> const RootsRow* {
            for (const RootsRow& r : comparison.rows)
                if (r.method == method && r.in_format) return &r;
            return nullptr;
        };
        const RootsRow *textbook = row(Method::Textbook), *stable = row(Method::Stable), *exact = row(Method::Exact);
        ASSERT_TRUE(textbook && stable && exact);
        // Without a typed row the format stores every text as typed.
        const RootsRow* typed = row(Method::Typed) ? row(Method::Typed) : exact;
        const bool measured_by_typed = typed != exact;
        const auto fewest = [measured_by_typed](const RootsRow& r) {
            const auto x1 = measured_by_typed ? r.x1_typed_digits : r.x1_digits;
            const auto x2 = measured_by_typed ? r.x2_typed_digits : r.x2_digits;
            return std::min(x1.value_or(-1), x2.value_or(-1));
        };
        const auto finite_nonzero = [](const std::optional<Root>& x) {
            return x && x->real.IsFinite() && x->imaginary.IsFinite() && !(x->real.IsZero() && x->imaginary.IsZero());
        };
        switch (trap) {
            case Trap::Cancellation:
                EXPECT_LE(fewest(*textbook), all / 2);
                EXPECT_GE(fewest(*stable), all - 2);
                break;
            case Trap::DiscriminantSign:
                EXPECT_NE(textbook->kind, typed->kind);
                EXPECT_NE(textbook->kind, exact->kind);
                EXPECT_EQ(typed->kind, exact->kind);
                break;
            case Trap::Overflow:
                EXPECT_EQ(textbook->failure, FailureClass::Overflow);
                EXPECT_TRUE(finite_nonzero(typed->x1) && finite_nonzero(typed->x2));
                break;
            case Trap::Underflow:
                EXPECT_TRUE(finite_nonzero(typed->x1) && finite_nonzero(typed->x2));
                EXPECT_TRUE(textbook->kind != typed->kind || fewest(*textbook) < fewest(*stable));
                break;
            case Trap::DoubleRoot:
                EXPECT_EQ(typed->kind, RootKind::Double);
                EXPECT_NE(textbook->kind, RootKind::Double);
                break;
        }
        if (testing::Test::HasFailure()) break;
    }
}

// The case a seed falls back to shows its trap too.
TEST_P(DrawnTrapTest, FixedCaseShowsIt) {
    const FormatSettingsInstalled point(TFormatSettings{u'.'});
    const auto [trap, format] = GetParam();
    const DrawnCase fixed = FixedCase(trap, format);
    SCOPED_TRACE(U8(fixed.point_texts[0]) + "; " + U8(fixed.point_texts[1]) + "; " + U8(fixed.point_texts[2]));
    EXPECT_TRUE(fixed.fallback);
    EXPECT_TRUE(Shows(fixed));
}

INSTANTIATE_TEST_SUITE_P(EveryTrap, DrawnTrapTest,
                         testing::Combine(testing::ValuesIn(AllTraps()), testing::ValuesIn(AllFormats())),
                         [](const testing::TestParamInfo<DrawnTrapTest::ParamType>& param) {
                             return std::string(TrapName(std::get<0>(param.param))) + "_" +
                                    std::string(Traits(std::get<1>(param.param)).name);
                         });

// Texts drawn once and kept: every CPU and the page's WebAssembly must draw
// the same from the same seed, with the separator given.
TEST(DrawnCasesTest, SameSeedSameTexts) {
    const struct {
        Trap trap;
        Format format;
        std::uint64_t seed;
        const char* texts[3];
    } cases[] = {
        {Trap::Cancellation, Format::Half, 123u, {"-1", "-50", "-0,5"}},
        {Trap::Cancellation, Format::Double, 7u, {"-9", "-1E13", "-0,01"}},
        {Trap::DiscriminantSign, Format::Single, 42u, {"-1", "-9259", "-21432270"}},
        {Trap::DiscriminantSign, Format::Extended, 2027u, {"-1", "-16586181183", "-68775351558825819872"}},
        {Trap::Overflow, Format::BFloat16, 5u, {"9", "9E22", "-5"}},
        {Trap::Overflow, Format::Quad, 18446744073709551615u, {"3", "-7E3180", "8"}},
        {Trap::Underflow, Format::Double, 99u, {"7E-199", "5E-199", "2E-199"}},
        {Trap::Underflow, Format::Half, 0u, {"0,0001", "0,0008", "0,0005"}},
        {Trap::DoubleRoot, Format::Double, 1u, {"-0,8", "0,064", "-0,00128"}},
        {Trap::DoubleRoot, Format::Quad, 31337u, {"0,1", "-0,6", "0,9"}},
    };
    const FormatSettingsInstalled comma(TFormatSettings{u','});
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.trap, c.format, c.seed));
        const DrawnCase drawn = Draw(c.trap, c.format, c.seed);
        EXPECT_FALSE(drawn.fallback);
        const auto texts = TypedTexts(drawn, CurrentFormatSettings);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(U8(texts[static_cast<std::size_t>(k)]), c.texts[k]) << k;
    }
    // Any other separator writes the same numbers, even one the program
    // could not read them with.
    for (const char16_t separator : {u'.', u'\u066B', u'5'}) {
        const FormatSettingsInstalled other(TFormatSettings{separator});
        const DrawnCase drawn = Draw(Trap::DoubleRoot, Format::Double, 1);
        EXPECT_FALSE(drawn.fallback);
        std::u16string expected = u"0,064 -0,00128";
        std::replace(expected.begin(), expected.end(), u',', separator);
        const auto texts = TypedTexts(drawn, CurrentFormatSettings);
        EXPECT_EQ(texts[1] + u" " + texts[2], expected);
    }
}

// A case for a format is drawn in it; for the program's own comparison,
// which stores doubles, in double.
TEST(DrawnCasesTest, FormatDrawnFor) {
    EXPECT_EQ(FormatDrawnFor(std::nullopt), Format::Double);
    for (const Format format : AllFormats()) EXPECT_EQ(FormatDrawnFor(format), format) << Traits(format).name;
}

// Printed numbers and the cases they name, for good: a worksheet printed
// with one of these lines draws the same texts in every later version, on
// every CPU and in the page. A new trap or format takes a free slot and
// leaves every row here as it is.
TEST(DrawnCasesTest, PinnedNumbersNameTheirCases) {
    const struct {
        std::uint64_t number;
        Trap trap;
        Format format;
        std::uint64_t seed;
        const char* texts[3];
    } cases[] = {
        {0u, Trap::Cancellation, Format::Extended, 0u, {"8", "4E15", "9"}},
        {123002u, Trap::Cancellation, Format::Half, 123u, {"-1", "-50", "-0,5"}},
        {7001u, Trap::Cancellation, Format::Double, 7u, {"-9", "-1E13", "-0,01"}},
        {42104u, Trap::DiscriminantSign, Format::Single, 42u, {"-1", "-9259", "-21432270"}},
        {2027100u, Trap::DiscriminantSign, Format::Extended, 2027u, {"-1", "-16586181183", "-68775351558825819872"}},
        {5203u, Trap::Overflow, Format::BFloat16, 5u, {"9", "9E22", "-5"}},
        {607535205u, Trap::Overflow, Format::Quad, 607535u, {"-7", "6E4531", "-8"}},
        {99301u, Trap::Underflow, Format::Double, 99u, {"7E-199", "5E-199", "2E-199"}},
        {302u, Trap::Underflow, Format::Half, 0u, {"0,0001", "0,0008", "0,0005"}},
        {1401u, Trap::DoubleRoot, Format::Double, 1u, {"-0,8", "0,064", "-0,00128"}},
        {31337405u, Trap::DoubleRoot, Format::Quad, 31337u, {"0,1", "-0,6", "0,9"}},
        {999999404u, Trap::DoubleRoot, Format::Single, 999999u, {"8", "0,8", "0,02"}},
        {9007199254739301u, Trap::Underflow, Format::Double, kLargestSeed, {"-1E-293", "1E-293", "-8E-293"}},
        {9007199254739405u, Trap::DoubleRoot, Format::Quad, kLargestSeed, {"-5", "0,9", "-0,0405"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + ": " + Describe(c.trap, c.format, c.seed));
        EXPECT_EQ(CaseNumber(c.trap, c.format, c.seed), c.number);
        const auto named = CaseOfNumber(c.number);
        ASSERT_TRUE(named);
        EXPECT_EQ(named->trap, c.trap);
        EXPECT_EQ(named->format, c.format);
        EXPECT_EQ(named->seed, c.seed);
        const auto drawn = DrawNumbered(c.number);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->trap, c.trap);
        EXPECT_EQ(drawn->format, c.format);
        EXPECT_EQ(drawn->seed, c.seed);
        const auto texts = TypedTexts(*drawn, TFormatSettings{u','});
        for (int k = 0; k < 3; ++k) EXPECT_EQ(U8(texts[static_cast<std::size_t>(k)]), c.texts[k]) << k;
    }
    // The seed, the trap and the format each in digits of their own: the
    // last two the format, the one before them the trap.
    EXPECT_EQ(kCasesPerSeed, 1000u);
    EXPECT_EQ(kLargestSeed, 9007199254739u);
    // The last slots, which no trap or format holds (a new one takes the
    // first free), and numbers beyond the page's.
    for (const std::uint64_t none :
         {std::uint64_t{999}, std::uint64_t{123902}, std::uint64_t{123099}, std::uint64_t{123499},
          std::uint64_t{9007199254740991}, kLargestCaseNumber + 1, ~std::uint64_t{0}}) {
        EXPECT_FALSE(CaseOfNumber(none)) << none;
        EXPECT_FALSE(DrawNumbered(none)) << none;
    }
}

// Every trap and format at once: each has a number of its own for a seed,
// it names them back, and a session's seed gives one of at most nine digits.
TEST(DrawnCasesTest, EveryCaseHasItsOwnNumber) {
    std::vector<std::uint64_t> numbers;
    for (const std::uint64_t seed : {std::uint64_t{0}, SessionSeed(0), SessionSeed(999), kLargestSeed})
        for (const Trap trap : AllTraps())
            for (const Format format : AllFormats()) {
                const std::uint64_t number = CaseNumber(trap, format, seed);
                SCOPED_TRACE(Describe(trap, format, seed) + ": " + std::to_string(number));
                EXPECT_LE(number, kLargestCaseNumber);
                EXPECT_EQ(number / kCasesPerSeed, seed);
                EXPECT_EQ(number % kFormatSlots, CaseNumber(AllTraps()[0], format, 0));
                const auto named = CaseOfNumber(number);
                ASSERT_TRUE(named);
                EXPECT_EQ(std::tuple(named->trap, named->format, named->seed), std::tuple(trap, format, seed));
                numbers.push_back(number);
            }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
    for (std::uint64_t n = 0; n < 1000; ++n)
        for (const Trap trap : AllTraps())
            for (const Format format : AllFormats()) EXPECT_LT(CaseNumber(trap, format, SessionSeed(n)), 1000000000u);
}

}  // namespace
}  // namespace kvadrat::lab
