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
        {u"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF",
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},  // each length's edges
        {std::u16string(u"a\xD800"
                        u"b"),
         "a\xEF\xBF\xBD"
         "b"},                                                              // lone high surrogate
        {std::u16string(u"\xDC00\xDC00"), "\xEF\xBF\xBD\xEF\xBF\xBD"},      // two lone lows
        {std::u16string(u"\xDC00\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD"},      // low before high is no pair
        {std::u16string(u"x\xD83D"), "x\xEF\xBF\xBD"},                      // cut off at the end
        {std::u16string(u"\xD83D\xD83D\xDE00"), "\xEF\xBF\xBD\U0001F600"},  // a high, then a pair
    };
    for (const auto& [utf16, utf8] : cases) EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
    // A conversion after a bad one starts afresh.
    EXPECT_EQ(Utf16ToUtf8(u"ok"), "ok");
}

TEST(UtfTest, DecodeRejectsInvalidInputAndKnowsOtherCharsets) {
    EXPECT_EQ(Utf8ToUtf16("Kořen \"x1\""), u"Kořen \"x1\"");
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), std::nullopt);         // incomplete
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), std::nullopt);  // an encoded surrogate
    EXPECT_EQ(Utf8ToUtf16("x"), u"x");
    EXPECT_EQ(DecodeToUtf16("x", "NO-SUCH-CHARSET"), std::nullopt);
    const std::string long_text(100000, 'a');
    EXPECT_EQ(Utf8ToUtf16(long_text)->size(), long_text.size());
}

// Strict UTF-8 as the edges of the program take it: one bad byte anywhere
// and the whole text is refused.
TEST(UtfTest, Utf8DecodingIsStrict) {
    const std::pair<std::string, std::u16string> valid[] = {
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"\x7F\xC2\x80\xDF\xBF", u"\u007F\u0080\u07FF"},
        {"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", u"\u0800\uD7FF\uE000\uFFFF"},  // around the surrogates
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF"},
    };
    for (const auto& [utf8, utf16] : valid) EXPECT_EQ(Utf8ToUtf16(utf8), utf16) << ::testing::PrintToString(utf8);
    for (const char* invalid : {
             "\x80",  // a continuation byte alone
             "a\xBF"
             "b",
             "\xC0\x80",              // overlong NUL
             "\xC1\xBF",              // overlong U+007F
             "\xE0\x9F\xBF",          // overlong U+07FF
             "\xF0\x8F\xBF\xBF",      // overlong U+FFFF
             "\xED\xBF\xBF",          // an encoded low surrogate
             "\xF4\x90\x80\x80",      // U+110000
             "\xF5\x80\x80\x80",      // a lead byte past U+10FFFF
             "\xF8\x88\x80\x80\x80",  // five bytes
             "\xFE", "\xFF",
             "\xC3"
             "a",  // a continuation byte missing mid-text
             "\xE2\x82"
             "x",
             "\xF0\x9F\x98"
             "x",
             "\xE2\x82",  // cut off at the end
             "\xF0\x9F\x98",
             "\xE2\x82\xAC\x80",  // one continuation byte too many
         })
        EXPECT_EQ(Utf8ToUtf16(invalid), std::nullopt) << ::testing::PrintToString(std::string(invalid));
}

// The C locale's code set, under glibc's name and musl's.
TEST(UtfTest, AsciiTakesSevenBitBytesOnly) {
    for (const char* name : {"ANSI_X3.4-1968", "ASCII", "utf-8"}) EXPECT_EQ(DecodeToUtf16(",.", name), u",.") << name;
    EXPECT_EQ(DecodeToUtf16("\xC3\xA9", "ASCII"), std::nullopt);
    EXPECT_EQ(DecodeToUtf16("\x80", "ANSI_X3.4-1968"), std::nullopt);
    EXPECT_EQ(DecodeToUtf16("", "NO-SUCH-CHARSET"), u"") << "nothing to decode is no error";
}

// Locales in other code sets and windows-1250 panel files go through iconv.
TEST(UtfTest, OtherCharsetsGoThroughIconv) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the wasm build has no iconv: a browser has no locale in another code set";
#endif
    EXPECT_EQ(DecodeToUtf16("\xF8\x9A\x2C", "WINDOWS-1250"), u"\u0159\u0161,");
    EXPECT_EQ(DecodeToUtf16("\xB9\x2C", "ISO-8859-2"), u"\u0161,");
    EXPECT_EQ(DecodeToUtf16("\x81", "CP1250"), std::nullopt) << "a byte windows-1250 leaves undefined";
}

}  // namespace
}  // namespace kvadrat
