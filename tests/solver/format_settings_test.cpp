// SPDX-License-Identifier: GPL-3.0-or-later
// ReadLocaleFormatSettings against locales compiled for the tests (LOCPATH),
// so that the results do not depend on what the machine has installed, and
// the rule it shares with the page for what a locale reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "solver/format_settings.h"

#include "environment_guard.h"

namespace kvadrat {
namespace {

TEST(ReadLocaleFormatSettingsTest, SeparatorOfTheEnvironmentsNumericLocale) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "under node the core sees neither the environment nor compiled locales";
#endif
    ASSERT_NE(std::getenv("LOCPATH"), nullptr) << "the test locales are found through LOCPATH";
    const struct {
        const char* lc_all;
        const char* lc_numeric;
        const char* lang;
        char16_t separator;
    } cases[] = {
        {"cs_CZ.UTF-8", nullptr, nullptr, u','},      {nullptr, "cs_CZ.UTF-8", nullptr, u','},
        {nullptr, nullptr, "cs_CZ.UTF-8", u','},      {"C", "cs_CZ.UTF-8", nullptr, u'.'},  // LC_ALL wins
        {nullptr, "cs_CZ.ISO-8859-2", nullptr, u','},                                       // not UTF-8 data
        {nullptr, "ps_AF.UTF-8", nullptr, u'\u066B'},                                       // two bytes, one unit
        {nullptr, "xx_ASTRAL.UTF-8", nullptr, u'.'},  // two UTF-16 units do not fit
        {nullptr, "xx_NOSUCH.UTF-8", nullptr, u'.'},  {nullptr, nullptr, nullptr, u'.'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_numeric ? c.lc_numeric : "-") + " " +
                     (c.lang ? c.lang : "-"));
        CurrentFormatSettings.DecimalSeparator = u'?';
        const test::EnvironmentGuard environment{{"LC_ALL", c.lc_all}, {"LC_NUMERIC", c.lc_numeric}, {"LANG", c.lang}};
        ReadLocaleFormatSettings();
        EXPECT_EQ(static_cast<int>(CurrentFormatSettings.DecimalSeparator), static_cast<int>(c.separator));
    }
}

// The rule by itself, for what a browser's Intl reports: one UTF-16 unit as it
// is, whatever it is; nothing, nothing at all or more than one unit gives '.'.
TEST(LocaleDecimalSeparatorTest, OneUnitOrAPoint) {
    const std::pair<std::optional<std::u16string>, char16_t> cases[] = {
        {u",", u','},
        {u".", u'.'},
        {u"\u066B", u'\u066B'},  // Arabic, one unit of two UTF-8 bytes
        {u"x", u'x'},
        {std::u16string(1, u'\0'), u'\0'},
        {std::u16string(1, char16_t{0xD800}), char16_t{0xD800}},  // a unit, though no character
        {u"\U0001D7D9", u'.'},                                    // one character, two units
        {u",,", u'.'},
        {u"", u'.'},
        {std::nullopt, u'.'},
    };
    for (const auto& [reported, separator] : cases)
        EXPECT_EQ(static_cast<int>(LocaleDecimalSeparator(reported)), static_cast<int>(separator))
            << (reported ? static_cast<int>(reported->size()) : -1) << " units";
}

}  // namespace
}  // namespace kvadrat
