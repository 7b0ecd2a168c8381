// SPDX-License-Identifier: GPL-3.0-or-later
// What a front end shows beside a row: its picture's reading and its
// trace's marked steps, against rows built by hand and the golden cases'.
#include "lab/compare/row_view.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lab/cases/golden_cases.h"
#include "lab/compare/compare.h"
#include "lab/texts/lab_text.h"

namespace kvadrat::lab {
namespace {

// Button 3 reads with a decimal point; every other row is the comparison's.
TEST(RowViewTest, PictureProcedure) {
    const std::map<Method, int> expected = {{Method::Button1, 1}, {Method::Button2, 1}, {Method::Button3, 3},
                                            {Method::Stable, 1},  {Method::Exact, 1},   {Method::Textbook, 1}};
    for (const auto& [method, procedure] : expected)
        EXPECT_EQ(PictureProcedure(method), procedure) << static_cast<int>(method);
}

// Each mark's name is the diagnosis's field in the JSON lines, and its words
// are a text of the lab's.
TEST(RowViewTest, MarkNamesAndTexts) {
    std::set<std::string> keys;
    for (const auto& [key, text] : LabTexts()) keys.insert(key);
    std::vector<std::string> names, text_keys;
    for (const StepMark mark : AllStepMarks()) {
        names.emplace_back(StepMarkName(mark));
        text_keys.emplace_back(StepMarkTextKey(mark));
        EXPECT_TRUE(keys.contains(text_keys.back())) << text_keys.back();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"cause", "magnifier", "failed"}));
    EXPECT_EQ(text_keys, (std::vector<std::string>{"cause_mark", "magnifier_mark", "failed_mark"}));
}

struct Named {
    const char* name;
    bool trace, diagnosed, traced;
    std::optional<int> cause, magnifier, failed;
    std::map<int, std::vector<StepMark>> marked;
};

// A trace of eight steps and the steps its diagnosis names.
TEST(RowViewTest, MarkedSteps) {
    using enum StepMark;
    const Named cases[] = {
        {"cause and magnifier", true, true, true, 4, 7, {}, {{4, {Cause}}, {7, {Magnifier}}}},
        {"in the trace's order", true, true, true, 6, 2, {}, {{2, {Magnifier}}, {6, {Cause}}}},
        {"a rounding that also failed", true, true, true, 5, {}, 5, {{5, {Cause, Failed}}}},
        {"every mark on one step", true, true, true, 8, 8, 8, {{8, {Cause, Magnifier, Failed}}}},
        {"a failure alone", true, true, true, {}, {}, 3, {{3, {Failed}}}},
        {"the first and the last step", true, true, true, 1, {}, 8, {{1, {Cause}}, {8, {Failed}}}},
        {"outside the trace", true, true, true, 0, 9, {}, {}},
        {"steps numbered without a trace", true, true, false, 2, 3, {}, {}},
        {"no trace", false, true, true, 2, 3, {}, {}},
        {"right, no diagnosis", true, false, true, {}, {}, {}, {}},
    };
    for (const Named& c : cases) {
        RootsRow row(Method::Button1);
        if (c.trace) row.trace = ClickTrace{1, std::vector<TraceStep>(8, TraceStep{StepKind::Add})};
        if (c.diagnosed) {
            Diagnosis diagnosis;
            diagnosis.traced = c.traced;
            diagnosis.cause_step = c.cause;
            diagnosis.magnifier_step = c.magnifier;
            diagnosis.failed_step = c.failed;
            row.diagnosis = diagnosis;
        }
        std::map<int, std::vector<StepMark>> marked;
        int last = 0;
        for (const MarkedStep& step : MarkedSteps(row)) {
            EXPECT_GT(step.step, last) << c.name;
            last = step.step;
            marked[step.step] = step.marks;
        }
        EXPECT_EQ(marked, c.marked) << c.name;
    }
}

// On the golden cases: a button's wrong row marks its cause, and only a
// button's rows have marked steps.
TEST(RowViewTest, GoldenRowsMarkTheirCause) {
    int causes = 0;
    for (const LabCase& golden : GoldenCases()) {
        const Comparison comparison = CompareFormulas(golden.a, golden.b, golden.c, CurrentFormatSettings, true);
        for (const RootsRow& row : comparison.rows) {
            const std::vector<MarkedStep> marked = MarkedSteps(row);
            if (!row.trace) {
                EXPECT_TRUE(marked.empty());
                continue;
            }
            if (!row.diagnosis || !row.diagnosis->cause_step) continue;
            ASSERT_FALSE(marked.empty());
            bool found = false;
            for (const MarkedStep& step : marked)
                found = found || (step.step == *row.diagnosis->cause_step && step.marks.front() == StepMark::Cause);
            EXPECT_TRUE(found);
            ++causes;
        }
    }
    EXPECT_GT(causes, 0);
}

}  // namespace
}  // namespace kvadrat::lab
