// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <string>
#include <utility>

#include "conversion_cases.h"
#include "solver/failures.h"
#include "solver/format_settings.h"
#include "solver/text_to_real.h"
#include "test_support.h"

namespace kvadrat {
namespace {

using testing::ReferenceDecimal;
using testing::Show;

constexpr TFormatSettings kComma{u','};
constexpr TFormatSettings kPoint{u'.'};

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// --- LocaleTextToReal

TEST(LocaleTextToRealTest, CaseTable) {
    for (const auto& c : testing::kLocaleCases) {
        SCOPED_TRACE(Show(c.text));
        for (const auto& [settings, expected] : {std::pair{kComma, c.comma}, std::pair{kPoint, c.point}}) {
            SCOPED_TRACE(std::string("separator ") + static_cast<char>(settings.DecimalSeparator));
            if (expected) {
                EXPECT_SAME_EXTENDED(LocaleTextToReal(c.text, settings), *expected);
            } else {
                EXPECT_THROW(LocaleTextToReal(c.text, settings), EConvertError);
            }
        }
    }
}

TEST(LocaleTextToRealTest, MessageQuotesTheWholeTextAsPassed) {
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {u"abc", u"'abc' is not a valid floating point value"},
        {u"1.5 ", u"'1.5 ' is not a valid floating point value"},
        {u"", u"'' is not a valid floating point value"},
        {u"  x\u2013y  ", u"'  x\u2013y  ' is not a valid floating point value"},
    };
    for (const auto& [text, message] : cases) {
        try {
            LocaleTextToReal(text, kComma);
            ADD_FAILURE() << Show(text) << " was accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

TEST(LocaleTextToRealTest, AnySingleUnitSeparatorIsHonoured) {
    EXPECT_SAME_EXTENDED(LocaleTextToReal(u"2\u066B5", TFormatSettings{u'\u066B'}), Extended(2.5));
    EXPECT_THROW(LocaleTextToReal(u"2,5", TFormatSettings{u'\u066B'}), EConvertError);
}

TEST(LocaleTextToRealTest, BeyondDoubleButWithinExtendedIsReturned) {
    const Extended value = LocaleTextToReal(u"1E999", kComma);
    EXPECT_TRUE(value.IsFinite());
    EXPECT_GT(value, Extended(DBL_MAX));
    EXPECT_NEAR(ToDouble(value / ReferenceDecimal("1e999")), 1.0, 1e-18);
}

// --- PointTextToReal

TEST(PointTextToRealTest, CaseTable) {
    for (const auto& c : testing::kPointCases) {
        SCOPED_TRACE(Show(c.text));
        const PointTextResult result = PointTextToReal(c.text);
        EXPECT_SAME_EXTENDED(result.value, c.value);
        EXPECT_EQ(result.position, c.position);
    }
}

TEST(PointTextToRealTest, RangeOfTheExtendedType) {
    const PointTextResult big = PointTextToReal(u"1E400");
    EXPECT_EQ(big.position, 0);
    EXPECT_GT(big.value, Extended(DBL_MAX));
    EXPECT_NEAR(ToDouble(big.value / ReferenceDecimal("1e400")), 1.0, 1e-18);

    EXPECT_THROW(PointTextToReal(u"1E4933"), EOverflow);
    EXPECT_THROW(PointTextToReal(u"-99E4931"), EOverflow);
    // Digits alone can leave the range too.
    EXPECT_THROW(PointTextToReal(std::u16string(5000, u'9')), EOverflow);
    EXPECT_THROW(PointTextToReal(std::u16string(5000, u'9') + u"x"), EOverflow);
}

// --- Both readers against a correctly rounding reference

// With at most 19 significant digits the digits accumulate exactly, and with a
// net power of ten within ±27 the one scaling step multiplies or divides by an
// exact power: a single rounding, so the result is the correctly rounded one.
TEST(TextToRealTest, ShortTextsMatchCorrectlyRoundedReference) {
    std::mt19937_64 random(20261215);
    for (int round = 0; round < 20000; ++round) {
        const int digits = 1 + static_cast<int>(random() % 19);
        std::string mantissa;
        for (int k = 0; k < digits; ++k) mantissa += static_cast<char>('0' + random() % 10);
        const int point_at = static_cast<int>(random() % (digits + 1));
        const int fraction = digits - point_at;
        const int net = static_cast<int>(random() % 55) - 27;  // exponent − fraction digits
        const int exponent = net + fraction;
        const bool negative = random() % 2 != 0;

        std::string text = negative ? "-" : "";
        text += mantissa.substr(0, point_at) + "." + mantissa.substr(point_at) + "E" + std::to_string(exponent);
        SCOPED_TRACE(text);
        const Extended expected = ReferenceDecimal(text);

        const PointTextResult point = PointTextToReal(Ascii(text));
        EXPECT_EQ(point.position, 0);
        EXPECT_SAME_EXTENDED(point.value, expected);
        EXPECT_SAME_EXTENDED(LocaleTextToReal(Ascii(text), kPoint), expected);
        std::string comma_text = text;
        comma_text[comma_text.find('.')] = ',';
        EXPECT_SAME_EXTENDED(LocaleTextToReal(Ascii(comma_text), kComma), expected);
    }
}

}  // namespace
}  // namespace kvadrat
