// SPDX-License-Identifier: GPL-3.0-or-later
// The exact trace of a click: every box the procedure reads and writes, every
// operation and store of its arithmetic with exact operands and result, and
// the step that failed, each tied to the line of the code fragment it runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "solver/extended.h"
#include "solver/procedures.h"

namespace kvadrat::lab {

enum class StepKind { Read, Add, Subtract, Multiply, Divide, Sqrt, Store, Write, Message, Convert };

struct TraceStep {
    StepKind kind;
    // The line of the fragment the step belongs to, as the fragment shows
    // it (without indentation), and the part of it the step evaluates.
    std::string code{};
    std::string expression{};
    // Read, Write: the box ("Edit1"); Store: the variable ("RootX1").
    std::string target{};
    // Read, Write, Message: the text.
    std::u16string text{};
    // Operations: the operands (Sqrt and Store have only left) and the
    // result; a store's result is the double it stored.
    Extended left{}, right{}, result{};
    // The failure the step raised ("EInvalidOp"), empty if none.
    std::string failure{};
    // Operations: rounding error in ulps ("0" when exact) and the bits lost
    // to cancellation; no error for a failed step.
    std::optional<std::string> error_ulps{};
    int cancelled_bits = 0;
};

struct ClickTrace {
    int procedure = 0;
    std::vector<TraceStep> steps;
};

// Runs procedure 1, 2 or 3 on form exactly as Click does, failures included,
// and records its steps into trace as it goes.
void TracedClick(int procedure, FormBoxes& form, ClickTrace& trace);

bool IsOperation(StepKind kind);
// "+", "-", "*", "/", "sqrt", "store", "read", "write", "message", "convert".
const char* KindName(StepKind kind);

}  // namespace kvadrat::lab
