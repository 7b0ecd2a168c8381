// SPDX-License-Identifier: GPL-3.0-or-later
// What a click shows besides the roots: rules the window and the web page
// both take from the core.
#include <gtest/gtest.h>

#include "report_cases.h"
#include "solver/click_outcome.h"
#include "solver/utf.h"

namespace kvadrat {
namespace {

TEST(ClickOutcomeTest, ReportTextAddsAFullStopAfterACharacterAboveIt) {
    for (const auto& c : testing::kReportRuleCases)
        EXPECT_EQ(FailureReportText(c.message), c.shown) << Utf16ToUtf8(c.message);
}

TEST(ClickOutcomeTest, FragmentIsTheProceduresOwnWhileTheCheckBoxIsTicked) {
    EXPECT_EQ(FragmentAfterClick(1, true), "t14_Butt1.txt");
    EXPECT_EQ(FragmentAfterClick(2, true), "t14_Butt2.txt");
    EXPECT_EQ(FragmentAfterClick(3, true), "t14_Butt3.txt");
    for (int procedure = 1; procedure <= 3; ++procedure) EXPECT_EQ(FragmentAfterClick(procedure, false), std::nullopt);
    EXPECT_THROW(FragmentAfterClick(0, true), std::out_of_range);
    EXPECT_THROW(FragmentAfterClick(4, false), std::out_of_range);
}

}  // namespace
}  // namespace kvadrat
