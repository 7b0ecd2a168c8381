// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "conversion_cases.h"
#include "solver/format_settings.h"
#include "solver/real_to_text.h"
#include "test_support.h"

namespace kvadrat {
namespace {

using testing::H80;
using testing::Scaled;
using testing::Show;

constexpr TFormatSettings kComma{u','};
constexpr TFormatSettings kPoint{u'.'};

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
