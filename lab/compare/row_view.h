// SPDX-License-Identifier: GPL-3.0-or-later
// What every front end shows beside a row of the comparison, decided here
// once: whose reading of the coefficients its picture draws, and which steps
// of its trace are marked, with which words.
//
//   PictureProcedure(Method::Button3)  ->  3 (a decimal point, its own reading)
//   MarkedSteps(row)  ->  {{4, {StepMark::Cause}}, {7, {StepMark::Magnifier}}}
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "lab/trace/row.h"

namespace kvadrat::lab {

// The procedure whose reading of the typed coefficients a row's picture
// draws: button 3 reads them with a decimal point, every other row as the
// comparison does (procedure 1).
int PictureProcedure(Method method);

// The parts of a diagnosis that name a step of the trace, in the order a
// step named twice says them.
enum class StepMark { Cause, Magnifier, Failed };
std::span<const StepMark> AllStepMarks();
// As the diagnosis's fields in the JSON lines name them ("cause", …).
std::string_view StepMarkName(StepMark mark);
// The key of the lab's text (LabTexts) that says it ("cause_mark", …).
std::string_view StepMarkTextKey(StepMark mark);

struct MarkedStep {
    int step = 0;                 // numbered from 1, as the trace numbers it
    std::vector<StepMark> marks;  // in AllStepMarks' order, none twice
};

// The steps of the row's trace that its diagnosis names, in the trace's
// order; none for a row without a trace or whose diagnosis numbers no traced
// steps, and none outside the trace.
std::vector<MarkedStep> MarkedSteps(const RootsRow& row);

}  // namespace kvadrat::lab
