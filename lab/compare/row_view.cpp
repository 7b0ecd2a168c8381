// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/compare/row_view.h"

#include <array>
#include <map>
#include <optional>

namespace kvadrat::lab {

int PictureProcedure(Method method) { return method == Method::Button3 ? 3 : 1; }

std::span<const StepMark> AllStepMarks() {
    static constexpr std::array kMarks{StepMark::Cause, StepMark::Magnifier, StepMark::Failed};
    return kMarks;
}

std::string_view StepMarkName(StepMark mark) {
    switch (mark) {
        case StepMark::Cause: return "cause";
        case StepMark::Magnifier: return "magnifier";
        case StepMark::Failed: return "failed";
    }
    return "";
}

std::string_view StepMarkTextKey(StepMark mark) {
    switch (mark) {
        case StepMark::Cause: return "cause_mark";
        case StepMark::Magnifier: return "magnifier_mark";
        case StepMark::Failed: return "failed_mark";
    }
    return "";
}

std::vector<MarkedStep> MarkedSteps(const RootsRow& row) {
    if (!row.trace || !row.diagnosis || !row.diagnosis->traced) return {};
    const Diagnosis& diagnosis = *row.diagnosis;
    const auto named = [&diagnosis](StepMark mark) -> const std::optional<int>& {
        switch (mark) {
            case StepMark::Cause: return diagnosis.cause_step;
            case StepMark::Magnifier: return diagnosis.magnifier_step;
            case StepMark::Failed: break;
        }
        return diagnosis.failed_step;
    };
    const int steps = static_cast<int>(row.trace->steps.size());
    // A step named twice (a rounding that also failed) carries both marks.
    std::map<int, std::vector<StepMark>> by_step;
    for (const StepMark mark : AllStepMarks())
        if (const std::optional<int>& step = named(mark); step && *step >= 1 && *step <= steps)
            by_step[*step].push_back(mark);
    std::vector<MarkedStep> marked;
    for (auto& [step, marks] : by_step) marked.push_back({step, std::move(marks)});
    return marked;
}

}  // namespace kvadrat::lab
