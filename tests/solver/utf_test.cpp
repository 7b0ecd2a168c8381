// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "solver/utf.h"

namespace kvadrat {
namespace {

TEST(UtfTest, Utf16ToUtf8ReplacesLoneSurrogates) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"", ""},
        {u"CHYBA V ZADÁNÍ", "CHYBA V ZADÁNÍ"},
        {u"\u2013i\U0001F600", "\u2013i\U0001F600"},
        {std::u16string(u"a\xD800" u"b"), "a\xEF\xBF\xBD" "b"},     // lone high surrogate
        {std::u16string(u"\xDC00\xDC00"), "\xEF\xBF\xBD\xEF\xBF\xBD"},  // two lone lows
        {std::u16string(u"x\xD83D"), "x\xEF\xBF\xBD"},               // cut off at the end
    };
    for (const auto& [utf16, utf8] : cases) EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
    // The descriptor is reused: a conversion after a bad one starts afresh.
    EXPECT_EQ(Utf16ToUtf8(u"ok"), "ok");
}

TEST(UtfTest, DecodeRejectsInvalidInputAndKnowsOtherCharsets) {
    EXPECT_EQ(Utf8ToUtf16("Kořen \"x1\""), u"Kořen \"x1\"");
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), std::nullopt);      // incomplete
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), std::nullopt);  // an encoded surrogate
    EXPECT_EQ(Utf8ToUtf16("x"), u"x");
    EXPECT_EQ(DecodeToUtf16("\xF8\x9A\x2C", "WINDOWS-1250"), u"\u0159\u0161,");
    EXPECT_EQ(DecodeToUtf16("x", "NO-SUCH-CHARSET"), std::nullopt);
    const std::string long_text(100000, 'a');
    EXPECT_EQ(Utf8ToUtf16(long_text)->size(), long_text.size());
}

}  // namespace
}  // namespace kvadrat
