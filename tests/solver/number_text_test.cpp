// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "conversion_cases.h"
#include "solver/failures.h"
#include "solver/number_text.h"
#include "test_support.h"

namespace kvadrat {
namespace {

using testing::H80;
using testing::ReferenceDecimal;
using testing::Scaled;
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

// --- ScaleByPowerOfTen

TEST(ScaleByPowerOfTenTest, TableEntriesAreCorrectlyRounded) {
    std::vector<int> powers;
    for (int n = 0; n < 32; ++n) powers.push_back(n);
    for (int k = 1; k <= 15; ++k) powers.push_back(32 * k);
    for (int k = 1; k <= 9; ++k) powers.push_back(512 * k);
    for (int n : powers) {
        SCOPED_TRACE(n);
        // 1 × 10^0 × entry: the entry itself.
        const ScaleResult scaled = ScaleByPowerOfTen(Extended(1.0), n);
        EXPECT_FALSE(scaled.overflow);
        EXPECT_SAME_EXTENDED(scaled.value, ReferenceDecimal("1e" + std::to_string(n)));
    }
}

TEST(ScaleByPowerOfTenTest, Limits) {
    const Extended inf = Extended::Infinity();
    const struct {
        double x;
        std::int64_t n;
        Extended value;
        bool overflow;
    } cases[] = {
        {3, 0, Extended(3.0), false},
        {1, 5120, inf, false},
        {0, 5120, Extended(), false},
        {1, std::numeric_limits<std::int64_t>::max(), inf, false},
        {1, 4933, inf, true},
        {1, -5120, Extended(), false},
        {1, std::numeric_limits<std::int64_t>::min(), Extended(), false},
        {1, -4950, Scaled(3, -16445), false},  // 1e-4950, a subnormal extended
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const ScaleResult scaled = ScaleByPowerOfTen(Extended(c.x), c.n);
        EXPECT_SAME_EXTENDED(scaled.value, c.value);
        EXPECT_EQ(scaled.overflow, c.overflow);
    }
}

// --- RealToGeneralText

TEST(RealToGeneralTextTest, CaseTable) {
    for (const auto& c : testing::kGeneralCases) {
        SCOPED_TRACE(c.name);
        std::u16string point_text(c.comma);
        for (char16_t& unit : point_text) {
            if (unit == u',') unit = u'.';
        }
        EXPECT_EQ(Show(RealToGeneralText(Extended(c.value), kComma)), Show(c.comma));
        EXPECT_EQ(Show(RealToGeneralText(Extended(c.value), kPoint)), Show(point_text));
    }
    EXPECT_EQ(RealToGeneralText(H80("7fffc000000000000000"), kComma), u"NAN");
    EXPECT_EQ(RealToGeneralText(H80("ffffc000000000000000"), kComma), u"NAN");
    EXPECT_EQ(RealToGeneralText(Extended(-1.5), TFormatSettings{u'\u066B'}), u"-1\u066B5");
    // Beyond double and below it, values only the extended type holds.
    EXPECT_EQ(RealToGeneralText(Scaled(1, 16000), kComma), u"3,01946933723923E4816");
    EXPECT_EQ(RealToGeneralText(Extended::Max(), kComma), u"1,18973149535723E4932");
    EXPECT_EQ(RealToGeneralText(Scaled(1, -16382), kComma), u"3,36210314311209E-4932");
    EXPECT_EQ(RealToGeneralText(Scaled(1, -16383), kComma), u"0") << "extended subnormals print as 0";
}

// Digits by an independent route: glibc's printf gives the exact value
// rounded to 18 significant digits; rounding that half-up at the 16th digit
// must give ours. Where the 16th to 18th digits sit at 499/500, the extended
// scaling may legitimately land on either side, so those are skipped.
TEST(RealToGeneralTextTest, DigitsMatchExactEighteenDigitsRoundedHalfUp) {
    std::mt19937_64 random(42);
    int compared = 0;
    for (int round = 0; round < 50000; ++round) {
        double value;
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value) || value == 0) continue;

        char exact[40];
        std::snprintf(exact, sizeof exact, "%.17e", value);  // d.ddddddddddddddddde±x
        std::string digits;
        const char* p = exact + (value < 0 ? 1 : 0);
        for (; *p != 'e'; ++p) {
            if (*p != '.') digits += *p;
        }
        int exponent = std::atoi(p + 1) + 1;
        const std::string tail = digits.substr(15, 3);
        if (tail == "499" || tail == "500") continue;
        std::string rounded = digits.substr(0, 15);
        if (digits[15] >= '5') {
            int k = 14;
            while (k >= 0 && rounded[k] == '9') --k;
            if (k < 0) {
                rounded = "1";
                ++exponent;
            } else {
                ++rounded[k];
                rounded.resize(k + 1);
            }
        }
        while (!rounded.empty() && rounded.back() == '0') rounded.pop_back();

        std::string mantissa = rounded.substr(0, 1);
        if (rounded.size() > 1) mantissa += "." + rounded.substr(1);
        std::string expected = value < 0 ? "-" : "";
        if (exponent > 15 || exponent < -3) {
            expected += mantissa + "E" + std::to_string(exponent - 1);
        } else {
            // Plain or small form: the same digits, laid out by printf.
            char plain[64];
            std::snprintf(plain, sizeof plain, "%.*f", std::max(0, static_cast<int>(rounded.size()) - exponent),
                          std::stod(mantissa + "e" + std::to_string(exponent - 1)));
            expected += plain;
        }
        SCOPED_TRACE(exact);
        ASSERT_EQ(Show(RealToGeneralText(Extended(value), kPoint)), "\"" + expected + "\"");
        ++compared;
    }
    EXPECT_GT(compared, 40000);
}

// Half-up rounding of 18 digits is not printf's rounding of the exact value.
TEST(RealToGeneralTextTest, RoundsTheEighteenDigitStringHalfUp) {
    const struct {
        double value;  // exactly …49997…, so the 18 digits end in …500
        const char* printf_text;
        std::u16string_view ours;
    } cases[] = {
        {0.3046464242947865, "0.304646424294786", u"0,304646424294787"},
        {5675.313864144935, "5675.31386414493", u"5675,31386414494"},
        {60.23579576491165, "60.2357957649116", u"60,2357957649117"},
    };
    for (const auto& c : cases) {
        char printf_text[32];
        std::snprintf(printf_text, sizeof printf_text, "%.15g", c.value);
        EXPECT_STREQ(printf_text, c.printf_text);
        EXPECT_EQ(Show(RealToGeneralText(Extended(c.value), kComma)), Show(c.ours));
    }
}

}  // namespace
}  // namespace kvadrat
