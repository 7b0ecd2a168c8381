// SPDX-License-Identifier: GPL-3.0-or-later
// The code behind a trace: each recorded step tied to the line of the
// procedure's fragment it runs and the part of that line it evaluates, and
// each store to the variable its line names.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "lab/trace/trace.h"

namespace kvadrat::lab {

// Gives every step of the trace its line and expression, every store its
// variable, every operation its operands' sources, and puts each run of
// operations in the order the code reads.
void Label(ClickTrace& trace);

struct CodeLine {
    std::string_view code;
    std::string_view expression;
};

// Every line, with its expression, that Label can give a step of procedure
// 1, 2 or 3: all of them lines of that procedure's fragment.
std::vector<CodeLine> CodeLines(int procedure);

// One operation of a procedure's tables with where its operands come from,
// a Step source being an index in the same list.
struct CodeOperation {
    StepKind kind;
    std::string_view code, expression;
    std::optional<Variable> variable;
    OperandSource left, right;
};

// Every operation Label can give a step of procedure 1, 2 or 3, in the
// code's order: those before the branch, then the complex branch's and the
// real branch's (procedure 1 has none).
std::vector<CodeOperation> CodeOperations(int procedure);

}  // namespace kvadrat::lab
