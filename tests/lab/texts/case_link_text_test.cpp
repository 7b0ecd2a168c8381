// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/texts/case_link_text.h"

#include <gtest/gtest.h>

#include <string>

#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

std::string U8(std::u16string_view text) { return Utf16ToUtf8(text); }

// What each address a front may be opened at makes it say.
TEST(CaseLinkTextTest, EachProblemIsOneSentence) {
    const struct {
        const char* address;
        const char* sentence;
    } cases[] = {
        {"#a=1&b=100&c=1&format=binary15",
         "Odkaz uvádí formát „binary15“, který program nezná; případ z odkazu se proto neotevřel."},
        {"#a=1&c=1", "Odkaz neuvádí koeficient b; případ z odkazu se proto neotevřel."},
        {"#b=1", "Odkaz neuvádí koeficienty a a c; případ z odkazu se proto neotevřel."},
        {"#format=half", "Odkaz neuvádí koeficienty a, b a c; případ z odkazu se proto neotevřel."},
        {"#a=1&b=1&c=1&barva=modra",
         "Odkaz obsahuje část „barva=modra“, které program nerozumí; případ z odkazu se proto neotevřel."},
        {"#a=1&a=2&b=1&c=1",
         "Odkaz uvádí „a“ dvakrát a program neví, která hodnota platí; případ z odkazu se proto neotevřel."},
        {"#pripad=202&c=1",
         "Odkaz uvádí zároveň číslo případu i koeficienty a program neví, co z toho platí; případ z odkazu se "
         "proto neotevřel."},
        {"#pripad=12x",
         "Odkaz uvádí jako číslo případu „12x“, což není celé číslo; případ z odkazu se proto neotevřel."},
        {"#pripad=12345601",
         "Odkaz uvádí číslo případu „12345601“, které žádný případ neoznačuje; případ z odkazu se proto neotevřel."},
        {"#a=%C4%&b=1&c=1",
         "Odkaz obsahuje „%C4%“, což nejsou správně zapsané znaky; případ z odkazu se proto neotevřel."},
    };
    for (const auto& [address, sentence] : cases) {
        const auto read = ReadCaseLink(address);
        ASSERT_TRUE(std::holds_alternative<LinkProblem>(read)) << address;
        EXPECT_EQ(U8(LinkProblemSentence(std::get<LinkProblem>(read))), sentence) << address;
    }
    EXPECT_EQ(U8(LinkProblemSentence({LinkProblemKind::TooLong, u""})),
              "Odkaz je delší než 8\u00A0192 znaků, takový žádný případ nezapisuje; případ z odkazu se proto "
              "neotevřel.");
}

// A long part is cut to kLongestLinkQuote characters with "…" as the last;
// a pair of surrogates is one character and stays whole.
TEST(CaseLinkTextTest, LongPartsAreShortenedWhole) {
    const std::u16string head = u"Odkaz uvádí formát „";
    const std::u16string tail = u"“, který program nezná; případ z odkazu se proto neotevřel.";
    const auto quoted = [&](const std::u16string& part) {
        const std::u16string sentence = LinkProblemSentence({LinkProblemKind::UnknownFormat, part});
        EXPECT_EQ(sentence.substr(0, head.size()), head);
        EXPECT_EQ(sentence.substr(sentence.size() - tail.size()), tail);
        return sentence.substr(head.size(), sentence.size() - head.size() - tail.size());
    };
    const std::u16string forty(kLongestLinkQuote, u'x');
    EXPECT_EQ(quoted(forty), forty);
    EXPECT_EQ(quoted(forty + u"y"), std::u16string(kLongestLinkQuote - 1, u'x') + u"…");
    EXPECT_EQ(quoted(std::u16string(5000, u'ř')), std::u16string(kLongestLinkQuote - 1, u'ř') + u"…");

    std::u16string faces;
    for (std::size_t k = 0; k < kLongestLinkQuote; ++k) faces += u"\U0001F600";
    EXPECT_EQ(quoted(faces), faces);
    const std::u16string cut = quoted(faces + u"x");
    EXPECT_EQ(cut, faces.substr(0, 2 * (kLongestLinkQuote - 1)) + u"…");
    EXPECT_EQ(quoted(u"x" + faces).size(), 1 + 2 * (kLongestLinkQuote - 2) + 1);
}

}  // namespace
}  // namespace kvadrat::lab
