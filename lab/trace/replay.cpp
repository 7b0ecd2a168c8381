// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/trace/replay.h"

#include <cstddef>
#include <map>
#include <utility>

namespace kvadrat::lab {

Number Replay::Value(const ReplayOperand& operand) const {
    if (operand.step < 0) return operand.given;
    const Number& value = steps[static_cast<std::size_t>(operand.step)].result;
    return operand.negated ? -value : value;
}

std::optional<Replay> ReplayOfTrace(const ClickTrace& trace) {
    using enum StepKind;
    using From = OperandSource::From;
    Replay replay;
    // Each step's index in the replay by its index in the trace; the
    // coefficients as stored, which the computation is given.
    std::vector<int> replayed(trace.steps.size(), -1);
    std::map<Variable, Number> coefficients;
    const auto operand = [&](const OperandSource& source) -> std::optional<ReplayOperand> {
        Number given;
        if (source.from == From::Step) {
            if (source.step < 0 || static_cast<std::size_t>(source.step) >= replayed.size() ||
                replayed[static_cast<std::size_t>(source.step)] < 0)
                return std::nullopt;
            return ReplayOperand{.step = replayed[static_cast<std::size_t>(source.step)], .negated = source.negated};
        }
        if (source.from == From::Constant) {
            given = Number(static_cast<double>(source.constant));
        } else if (source.from == From::Coefficient) {
            const auto it = coefficients.find(source.coefficient);
            if (it == coefficients.end()) return std::nullopt;
            given = it->second;
        } else {
            return std::nullopt;
        }
        return ReplayOperand{.given = source.negated ? -given : given};
    };
    const auto same_image = [](const Number& x, const Number& y) { return x.Same(y); };
    for (std::size_t i = 0; i < trace.steps.size(); ++i) {
        const TraceStep& step = trace.steps[i];
        if (!IsOperation(step.kind)) continue;
        if (step.kind == Store && step.left_source.from == From::Converted) {
            if (!step.variable) return std::nullopt;
            coefficients[*step.variable] = step.result;
            continue;
        }
        const bool unary = step.kind == Sqrt || step.kind == Store;
        const auto left = operand(step.left_source);
        const auto right = unary ? std::optional<ReplayOperand>(ReplayOperand{}) : operand(step.right_source);
        if (!left || !right) return std::nullopt;
        ReplayStep out{.kind = step.kind,
                       .left = *left,
                       .right = *right,
                       .result = step.result,
                       .failure = step.failure,
                       .number = static_cast<int>(i) + 1,
                       .expression = step.expression,
                       .cancelled_bits = step.cancelled_bits};
        // The replay must start from the values the program used.
        if (!same_image(replay.Value(out.left), step.left) ||
            (!unary && !same_image(replay.Value(out.right), step.right)))
            return std::nullopt;
        const int index = static_cast<int>(replay.steps.size());
        if (step.kind == Sqrt && replay.discriminant_step < 0 && trace.procedure == 1)
            replay.discriminant_step = out.left.step;
        if (step.variable == Variable::Discriminant) {
            replay.discriminant_step = replay.branch_step = index;
        }
        if (step.variable == Variable::RootX1 || step.variable == Variable::RealPart) replay.x1_steps.push_back(index);
        if (step.variable == Variable::RootX2 || step.variable == Variable::RealPart) replay.x2_steps.push_back(index);
        if (step.variable == Variable::ImagPart) {
            replay.x1_steps.push_back(index);
            replay.x2_steps.push_back(index);
        }
        replay.steps.push_back(std::move(out));
        replayed[i] = index;
    }
    return replay;
}

}  // namespace kvadrat::lab
