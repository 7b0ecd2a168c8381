// SPDX-License-Identifier: GPL-3.0-or-later
// A computation as the diagnosis redoes it: each operation with where its
// operands come from and the result the computation rounded it to, from a
// button's traced click or from the lab's own formulas in a format.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lab/numbers/number.h"
#include "lab/trace/trace.h"
#include "solver/failures.h"

namespace kvadrat::lab {

// One operand of a replayed step: the result of an earlier step (negated
// or not) or a value given to the computation (a coefficient, a constant).
struct ReplayOperand {
    int step = -1;
    bool negated = false;
    Number given{};
};

struct ReplayStep {
    StepKind kind;
    ReplayOperand left{}, right{};
    Number result{};  // as the computation rounded it
    FailureClass failure = FailureClass::None;
    int number = 0;  // as its trace numbers it
    std::string expression;
    int cancelled_bits = 0;
};

// A computation as the replay redoes it, and which steps give what.
struct Replay {
    std::vector<ReplayStep> steps;
    bool traced = true;
    // The step whose sign picks the branch, and whether zero is a branch of
    // its own (else the branch is "below zero or not"); none without a branch.
    int branch_step = -1;
    bool branch_at_zero = false;
    // The discriminant's step, and the roots' (real, then imaginary part).
    int discriminant_step = -1;
    std::vector<int> x1_steps, x2_steps;
    Format format = Format::Double;         // of the roots
    Format step_format = Format::Extended;  // of every other step

    // The operand's value as the computation had it: the value given, or
    // the result of its step, negated where the operand negates it.
    Number Value(const ReplayOperand& operand) const;
};

// A button's click as a replay, its operands followed by the sources the
// code tables gave its steps; none where the trace cannot be followed.
std::optional<Replay> ReplayOfTrace(const ClickTrace& trace);

}  // namespace kvadrat::lab
