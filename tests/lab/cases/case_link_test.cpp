// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/cases/case_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/cases/golden_cases.h"
#include "solver/format_settings.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

std::string U8(std::u16string_view text) { return Utf16ToUtf8(text); }

std::string Describe(const LinkReading& reading) {
    if (std::holds_alternative<std::monostate>(reading)) return "no case";
    if (const auto* typed = std::get_if<TypedLink>(&reading))
        return "a=" + U8(typed->texts[0]) + " b=" + U8(typed->texts[1]) + " c=" + U8(typed->texts[2]) +
               " format=" + (typed->format ? std::string(Traits(*typed->format).name) : "program's");
    if (const auto* numbered = std::get_if<NumberedLink>(&reading)) return "case " + std::to_string(numbered->number);
    const auto& problem = std::get<LinkProblem>(reading);
    return "problem " + std::to_string(static_cast<int>(problem.kind)) + " with '" + U8(problem.part) + "'";
}

std::optional<LinkProblem> ProblemOf(const LinkReading& reading) {
    if (const auto* problem = std::get_if<LinkProblem>(&reading)) return *problem;
    return std::nullopt;
}

const LinkProblem kTooLong{LinkProblemKind::TooLong, u""};

// A number that names a case: its trap, format and seed as CaseNumber puts
// them together.
const std::uint64_t kCase = CaseNumber(Trap::Overflow, Format::Half, 345);

// Each address with what reading it gives.
TEST(CaseLinkTest, ReadsEachAddressOrSaysWhatIsWrong) {
    const std::string number = std::to_string(kCase);
    const struct {
        std::string address;
        LinkReading reading;
    } cases[] = {
        // No case, and nothing wrong either.
        {"", std::monostate{}},
        {"https://skola.cz/kvadrat.html", std::monostate{}},
        {"https://skola.cz/kvadrat.html#", std::monostate{}},
        {"#&&", std::monostate{}},
        // The coefficients' texts, in any order, the format in any case and
        // by either of its names, perhaps after a query.
        {"#a=1&b=100&c=1&format=binary16", TypedLink{{u"1", u"100", u"1"}, Format::Half}},
        {"#c=1&format=HALF&b=100&a=1", TypedLink{{u"1", u"100", u"1"}, Format::Half}},
        {"https://skola.cz/k.html?trida=2B#a=1&b=-2&c=1", TypedLink{{u"1", u"-2", u"1"}, std::nullopt}},
        {"#a=1&b=2&c=3&format=binary64%20Extended", TypedLink{{u"1", u"2", u"3"}, Format::Extended}},
        {"#a=1&b=2&c=3&format=BFloat16&", TypedLink{{u"1", u"2", u"3"}, Format::BFloat16}},
        {"#A=1&B=2&C=3", TypedLink{{u"1", u"2", u"3"}, std::nullopt}},
        {"#a=1%2C5&b=%C4%8D&c=", TypedLink{{u"1,5", u"č", u""}, std::nullopt}},
        // '+' is itself in a fragment; raw UTF-8 as a user pastes it.
        {"#a=%2B1&b=1+2&c=\xC5\xA1", TypedLink{{u"+1", u"1+2", u"š"}, std::nullopt}},
        {"#a=%3D&b=%26&c=%23%25", TypedLink{{u"=", u"&", u"#%"}, std::nullopt}},
        // A drawn case by its number, grouped as it is printed, or with
        // the key's Czech letters.
        {"#pripad=" + number, NumberedLink{kCase, {}}},
        {"#pripad=345%20202", NumberedLink{kCase, {}}},
        {"#pripad=000000000000000000345202", NumberedLink{kCase, {}}},
        {"#p%C5%99%C3%ADpad=" + number, NumberedLink{kCase, {}}},
        // What is not understood.
        {"#a=1&b=2&c=3&format=binary15", LinkProblem{LinkProblemKind::UnknownFormat, u"binary15"}},
        {"#a=1&b=2&c=3&format=", LinkProblem{LinkProblemKind::UnknownFormat, u""}},
        {"#a=1&c=2", LinkProblem{LinkProblemKind::MissingCoefficient, u"b"}},
        {"#format=half", LinkProblem{LinkProblemKind::MissingCoefficient, u"a, b, c"}},
        {"#a=1&b=2&c=3&d=4", LinkProblem{LinkProblemKind::UnknownPart, u"d=4"}},
        {"#a", LinkProblem{LinkProblemKind::UnknownPart, u"a"}},
        {"#a=1&b=2&c=3&x%C3%BD=%C5%BE", LinkProblem{LinkProblemKind::UnknownPart, u"xý=ž"}},
        {"#a=1&a=2&b=1&c=1", LinkProblem{LinkProblemKind::RepeatedKey, u"a"}},
        {"#pripad=" + number + "&pripad=" + number, LinkProblem{LinkProblemKind::RepeatedKey, u"pripad"}},
        {"#pripad=" + number + "&a=1", LinkProblem{LinkProblemKind::NumberWithCoefficients, u""}},
        {"#format=half&pripad=" + number, LinkProblem{LinkProblemKind::NumberWithCoefficients, u""}},
        {"#pripad=12a", LinkProblem{LinkProblemKind::NotWholeNumber, u"12a"}},
        {"#pripad=", LinkProblem{LinkProblemKind::NotWholeNumber, u""}},
        {"#pripad=-202", LinkProblem{LinkProblemKind::NotWholeNumber, u"-202"}},
        {"#pripad=2.5", LinkProblem{LinkProblemKind::NotWholeNumber, u"2.5"}},
        // Slot 6 of the traps holds none; 2^53 is past the largest number.
        {"#pripad=12345601", LinkProblem{LinkProblemKind::UnknownNumber, u"12345601"}},
        {"#pripad=0006", LinkProblem{LinkProblemKind::UnknownNumber, u"6"}},
        {"#pripad=9007199254740992", LinkProblem{LinkProblemKind::UnknownNumber, u"9007199254740992"}},
        {"#pripad=99999999999999999999999", LinkProblem{LinkProblemKind::UnknownNumber, u"99999999999999999999999"}},
        {"#a=%ZZ&b=1&c=1", LinkProblem{LinkProblemKind::BadEncoding, u"%ZZ"}},
        {"#a=1&b=1&c=1%", LinkProblem{LinkProblemKind::BadEncoding, u"1%"}},
        {"#a=1&b=1&c=%4", LinkProblem{LinkProblemKind::BadEncoding, u"%4"}},
        {"#a=%C4&b=1&c=1", LinkProblem{LinkProblemKind::BadEncoding, u"%C4"}},
        // An encoded surrogate and an overlong '/' are no UTF-8.
        {"#a=%ED%A0%80&b=1&c=1", LinkProblem{LinkProblemKind::BadEncoding, u"%ED%A0%80"}},
        {"#a=%C0%AF&b=1&c=1", LinkProblem{LinkProblemKind::BadEncoding, u"%C0%AF"}},
        {"#a=\xFF&b=1&c=1", LinkProblem{LinkProblemKind::BadEncoding, u"%FF"}},
        {"#%G1=1", LinkProblem{LinkProblemKind::BadEncoding, u"%G1"}},
    };
    for (const auto& [address, wanted] : cases) {
        const LinkReading read = ReadCaseLink(address);
        ASSERT_EQ(read.index(), wanted.index()) << address << ": " << Describe(read);
        if (const auto* typed = std::get_if<TypedLink>(&wanted)) {
            EXPECT_EQ(std::get<TypedLink>(read), *typed) << address;
        }
        if (const auto* problem = std::get_if<LinkProblem>(&wanted)) {
            EXPECT_EQ(std::get<LinkProblem>(read), *problem) << address << ": " << Describe(read);
        }
        if (const auto* numbered = std::get_if<NumberedLink>(&wanted)) {
            const auto& got = std::get<NumberedLink>(read);
            EXPECT_EQ(got.number, numbered->number) << address;
            const auto drawn = DrawNumbered(numbered->number);
            ASSERT_TRUE(drawn);
            EXPECT_EQ(got.drawn.point_texts, drawn->point_texts) << address;
            EXPECT_EQ(got.drawn.trap, Trap::Overflow);
            EXPECT_EQ(got.drawn.format, Format::Half);
            EXPECT_EQ(got.drawn.seed, 345u);
        }
    }
}

// The longest address is still read; one byte more is refused whole,
// before anything in it is decoded, and a huge one at once.
TEST(CaseLinkTest, RefusesTooLongAddressesBeforeDecoding) {
    const std::string head = "#a=1&b=2&c=";
    const std::string longest = head + std::string(kLongestCaseLink - head.size(), '7');
    const auto read = ReadCaseLink(longest);
    ASSERT_TRUE(std::holds_alternative<TypedLink>(read)) << Describe(read);
    EXPECT_EQ(std::get<TypedLink>(read).texts[2].size(), kLongestCaseLink - head.size());
    EXPECT_EQ(ProblemOf(ReadCaseLink(longest + "7")), kTooLong);

    // Bad percent-encoding all the way: decoding first would say so.
    std::string huge = "#a=";
    while (huge.size() < 100'000) huge += "%ZZ";
    EXPECT_EQ(ProblemOf(ReadCaseLink(huge)), kTooLong);
    const auto short_enough = ProblemOf(ReadCaseLink(huge.substr(0, kLongestCaseLink)));
    ASSERT_TRUE(short_enough);
    EXPECT_EQ(short_enough->kind, LinkProblemKind::BadEncoding);
}

// The one canonical form: a, b, c, then the format's machine name, every
// byte but the unreserved ones as %XX with capital digits.
TEST(CaseLinkTest, WritesOneCanonicalFragment) {
    const struct {
        TypedLink typed;
        const char* fragment;
    } cases[] = {
        {{{u"1", u"100", u"1"}, Format::Half}, "#a=1&b=100&c=1&format=half"},
        {{{u"1", u"-3", u"2"}, std::nullopt}, "#a=1&b=-3&c=2"},
        {{{u"1,5", u"1e-3", u"2.5E+7"}, Format::Extended}, "#a=1%2C5&b=1e-3&c=2.5E%2B7&format=extended"},
        {{{u"č", u" ", u"~_."}, Format::Quad}, "#a=%C4%8D&b=%20&c=~_.&format=quad"},
        {{{u"&", u"=", u"#%;"}, Format::BFloat16}, "#a=%26&b=%3D&c=%23%25%3B&format=bfloat16"},
        {{{u"", u"", u""}, std::nullopt}, "#a=&b=&c="},
    };
    for (const auto& [typed, fragment] : cases) EXPECT_EQ(CaseLinkFragment(typed), fragment) << fragment;
    EXPECT_EQ(CaseLinkFragment(kCase), "#pripad=" + std::to_string(kCase));
}

void ExpectReadBack(const TypedLink& typed, const std::string& context) {
    const std::string fragment = CaseLinkFragment(typed);
    for (const char c : fragment.substr(1)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           std::string_view("-._~%&=").find(c) != std::string_view::npos;
        ASSERT_TRUE(plain) << context << ": " << fragment;
    }
    for (const std::string& address : {fragment, "https://skola.cz/kvadrat.html?x=1" + fragment}) {
        const auto read = ReadCaseLink(address);
        ASSERT_TRUE(std::holds_alternative<TypedLink>(read)) << context << ": " << Describe(read);
        EXPECT_EQ(std::get<TypedLink>(read), typed) << context << ": " << address;
    }
}

// What was written reads back as it was: the examples in every format and
// the program's own, and texts full of what the grammar itself uses.
TEST(CaseLinkTest, WrittenCasesReadBack) {
    std::vector<std::optional<Format>> formats = {std::nullopt};
    for (const Format format : AllFormats()) formats.push_back(format);
    for (const LabCase& example : GoldenCases())
        for (const auto& format : formats)
            ExpectReadBack({{example.a, example.b, example.c}, format}, U8(example.a) + "; " + U8(example.b));
    const std::u16string odd[] = {
        u"ěščřžýáíéůú ĚŠČŘŽÝÁÍÉŮÚ",
        u"1;2",
        u"a&b=c",
        u"#pripad=1",
        u"100 %",
        u"%41",
        u"  1 000,5  ",
        u"+",
        u"1\u2013\u00A02",  // EN DASH, no-break space
        u"\U0001F600",      // a pair of surrogates
        u"\t\r\n",
        u"a=1&b=2&c=3",
        u"?/:@!$'()*,",
    };
    for (const auto& text : odd) {
        ExpectReadBack({{text, u"1", u"2"}, std::nullopt}, U8(text));
        ExpectReadBack({{u"1", text, text}, Format::Single}, U8(text));
    }
}

// A drawn case goes by its number and comes back as the same draw.
TEST(CaseLinkTest, DrawnCasesReadBackByNumber) {
    for (const Trap trap : AllTraps())
        for (const Format format : AllFormats())
            for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{7}, SessionSeed(3), kLargestSeed}) {
                const std::uint64_t number = CaseNumber(trap, format, seed);
                const auto read = ReadCaseLink(CaseLinkFragment(number));
                ASSERT_TRUE(std::holds_alternative<NumberedLink>(read)) << number << ": " << Describe(read);
                const auto& got = std::get<NumberedLink>(read);
                EXPECT_EQ(got.number, number);
                const DrawnCase drawn = Draw(trap, format, seed);
                EXPECT_EQ(got.drawn.point_texts, drawn.point_texts) << number;
                EXPECT_EQ(got.drawn.trap, trap);
                EXPECT_EQ(got.drawn.format, format);
            }
}

// UTF-8 cannot carry a lone surrogate (a box's text may hold one): it is
// written as U+FFFD, which is what then reads back, and a valid pair is
// kept.
TEST(CaseLinkTest, LoneSurrogatesAreWrittenAsReplacementCharacters) {
    const struct {
        std::u16string typed, read;
    } cases[] = {
        {u"1\xD800", u"1\uFFFD"},
        {std::u16string(1, u'\xDC00') + u"2", u"\uFFFD2"},
        {u"\xDC00\xD800", u"\uFFFD\uFFFD"},
        {u"\xD83D\xDE00", u"\xD83D\xDE00"},
    };
    for (const auto& [typed, read] : cases) {
        const std::string fragment = CaseLinkFragment({{typed, u"1", u"1"}, std::nullopt});
        EXPECT_EQ(fragment, CaseLinkFragment({{read, u"1", u"1"}, std::nullopt}));
        const auto got = ReadCaseLink(fragment);
        ASSERT_TRUE(std::holds_alternative<TypedLink>(got)) << fragment;
        EXPECT_EQ(std::get<TypedLink>(got).texts[0], read) << fragment;
    }
}

}  // namespace
}  // namespace kvadrat::lab
