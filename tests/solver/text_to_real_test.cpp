// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cfloat>
#include <optional>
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

// --- LocaleTextToParts

// What the reader read, in the order it reads a text: digits first, then the
// separator, so that a separator that is a digit, a sign, a blank or the
// exponent's letter is read as LocaleTextToReal reads it.
TEST(LocaleTextToPartsTest, PartsAsRead) {
    const struct {
        std::u16string_view text;
        char16_t separator;
        bool negative;
        const char* digits;
        std::int64_t exponent;
        std::size_t end;
    } cases[] = {
        {u" -12,50E3 ", u',', true, "1250", 1, 10},
        {u"00012", u',', false, "00012", 0, 5},
        {u"2,5E-3", u',', false, "25", -4, 6},
        {u"1E-0003", u',', false, "1", -3, 7},
        {u"-0", u',', true, "0", 0, 2},
        {u",", u',', false, "", 0, 1},
        {u"-,E5", u',', true, "", 5, 4},
        {std::u16string_view(u"1,5\0x", 5), u',', false, "15", -1, 3},
        {u"10", u'0', false, "10", 0, 2},
        {u"100", u'0', false, "100", 0, 3},
        {u"105", u'5', false, "105", 0, 3},
        {u"1 5", u' ', false, "15", -1, 3},
        {u"1-5", u'-', false, "15", -1, 3},
        {u"-1-5", u'-', true, "15", -1, 4},
        {u"1E5", u'E', false, "15", -1, 3},
        {u"1E5e2", u'E', false, "15", 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.text) + " with separator " + Show(std::u16string(1, c.separator)));
        const TFormatSettings settings{c.separator};
        const LocaleTextParts read = LocaleTextToParts(c.text, settings);
        EXPECT_SAME_EXTENDED(read.value, LocaleTextToReal(c.text, settings));
        EXPECT_EQ(read.parts.negative, c.negative);
        EXPECT_EQ(read.parts.digits, c.digits);
        EXPECT_EQ(read.parts.exponent, c.exponent);
        EXPECT_EQ(read.parts.end, c.end);
    }
}

// The same value bit for bit and the same refusals, for every text of the
// table under its separators and under odd ones.
TEST(LocaleTextToPartsTest, ValueAndFailuresAreLocaleTextToReals) {
    const char16_t separators[] = {u',', u'.', u'0', u'5', u'E', u'-', u' ', u'\u066B'};
    for (const auto& c : testing::kLocaleCases) {
        for (const char16_t separator : separators) {
            SCOPED_TRACE(Show(c.text) + " with separator " + Show(std::u16string(1, separator)));
            const TFormatSettings settings{separator};
            std::optional<std::u16string> refused;
            Extended value;
            try {
                value = LocaleTextToReal(c.text, settings);
            } catch (const EConvertError& e) {
                refused = e.Message();
            }
            try {
                const LocaleTextParts read = LocaleTextToParts(c.text, settings);
                EXPECT_FALSE(refused) << "accepted";
                EXPECT_SAME_EXTENDED(read.value, value);
            } catch (const EConvertError& e) {
                EXPECT_EQ(refused, e.Message());
            }
        }
    }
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
        // The parts are the text's exact value: read back whole, it rounds the same.
        const DecimalParts parts = LocaleTextToParts(Ascii(text), kPoint).parts;
        EXPECT_EQ(parts.negative, negative);
        EXPECT_EQ(parts.digits, mantissa);
        EXPECT_EQ(parts.exponent, net);
        EXPECT_SAME_EXTENDED(
            ReferenceDecimal((negative ? "-" : "") + parts.digits + "E" + std::to_string(parts.exponent)), expected);
        std::string comma_text = text;
        comma_text[comma_text.find('.')] = ',';
        EXPECT_SAME_EXTENDED(LocaleTextToReal(Ascii(comma_text), kComma), expected);
    }
}

}  // namespace
}  // namespace kvadrat
