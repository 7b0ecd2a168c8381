// SPDX-License-Identifier: GPL-3.0-or-later
// Which rounding made an answer wrong, found by measurement: the computation
// is replayed with exact values, once with each step's rounding alone put
// back, and the step whose rounding alone accounts for the error (or flips
// the kind of roots) is its cause; the cancellation after it that turned the
// error into lost digits is its magnifier.
//
// An answer is wrong when it is not its root correctly rounded to the format
// it is given in: a double for the buttons, which store their roots, and
// extended for the formula free of cancellation. Every digit such an answer
// shows that the root does not is a digit its format could have held.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lab/numbers/exact.h"
#include "lab/numbers/exact_roots.h"
#include "lab/trace/replay.h"
#include "lab/trace/trace.h"
#include "solver/extended.h"
#include "solver/failures.h"

namespace kvadrat::lab {

struct RootsRow;

// What went wrong with a row: digits lost in a root, the wrong kind of roots
// (the discriminant's sign turned), or a failure.
enum class Harm { Digits, Kind, Failure };
// As the JSON lines name it.
constexpr std::string_view HarmName(Harm harm) {
    switch (harm) {
        case Harm::Digits: return "digits";
        case Harm::Kind: return "kind";
        case Harm::Failure: return "failure";
    }
    return "";
}

// A step that took part of the blame: its number and expression, and its share
// in percent of the blame of all that took part (each alone accounts for a
// tenth or more of the error, by projection on it).
struct BlameShare {
    int step = 0;
    std::string expression;
    int percent = 0;
};

// A step a diagnosis names, with the values the computation gave it: its
// operation, its operands (a square root has only the left) and its result.
struct StepValues {
    StepKind kind = StepKind::Add;
    Number left{}, right{}, result{};
};

struct Diagnosis {
    Harm harm = Harm::Digits;
    // Steps are numbered as the row's trace numbers them (from 1); false for
    // a replay without a trace, whose steps would be named by their
    // expressions alone (every row the lab computes has one now).
    bool traced = true;
    // The rounding that caused it, with its error; none for a failure that no
    // rounding brought about.
    std::optional<int> cause_step;
    std::string cause_expression;
    std::optional<UlpError> cause_error;
    bool cause_tie = false;  // an exact half ulp
    std::optional<StepValues> cause_values;
    // The cancellation that magnified the error, if one did.
    std::optional<int> magnifier_step;
    std::string magnifier_expression;
    int magnifier_cancelled_bits = 0;
    std::optional<StepValues> magnifier_values;
    // Where no rounding alone accounts for nine tenths of the error: every
    // step with a tenth or more, the largest first (the cause among them).
    std::vector<BlameShare> shares;
    // Digits: the root (x1 or x2) and its right digits.
    bool first_root = true;
    int right_digits = 0;
    // Kind: the kind given and the kind of the exact roots; the
    // discriminant as computed and exactly (rounded to extended).
    RootKind kind_given = RootKind::Failure, kind_exact = RootKind::Failure;
    Number discriminant_given{}, discriminant_exact{};
    // Failure: the step that failed, its kind, failure and operand (the
    // divisor of a division); the box whose text failed to convert.
    std::optional<int> failed_step;
    std::string failed_expression;
    StepKind failed_kind = StepKind::Convert;
    FailureClass failure = FailureClass::None;
    Number failed_operand{};
    std::optional<Box> failed_box;
    // The format the steps computed in, for their values' texts.
    Format format = Format::Extended;
};

// The diagnosis of a row that is not right, none for one that is (and for
// one that refused its input); texts/ words it (DiagnosisSentence).
std::optional<Diagnosis> Diagnose(const Replay& replay, const RootsRow& row, const ExactRoots& roots,
                                  const std::optional<ClickTrace>& trace);

}  // namespace kvadrat::lab
