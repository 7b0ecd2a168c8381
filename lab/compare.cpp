// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/compare.h"

#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

#include "lab/lab_text.h"
#include "solver/step_observer.h"

#include "solver/box_model.h"
#include "solver/failures.h"
#include "solver/format_settings.h"
#include "solver/procedures.h"
#include "solver/real_to_text.h"
#include "solver/text_to_real.h"

namespace kvadrat::lab {
namespace {

// The procedures' working values, put back as they were after the buttons ran
// here, so that the comparison changes nothing a later click could see.
class WorkingValuesKept {
public:
    WorkingValuesKept() = default;
    WorkingValuesKept(const WorkingValuesKept&) = delete;
    WorkingValuesKept& operator=(const WorkingValuesKept&) = delete;
    ~WorkingValuesKept() {
        CoefA = a_, CoefB = b_, CoefC = c_, RootX1 = x1_, RootX2 = x2_, Discriminant = d_, RealPart = real_,
        ImagPart = imaginary_;
        InputErrorCount = errors_, ConversionErrorPos = position_;
    }

private:
    double a_ = CoefA, b_ = CoefB, c_ = CoefC, x1_ = RootX1, x2_ = RootX2, d_ = Discriminant, real_ = RealPart,
           imaginary_ = ImagPart;
    std::int32_t errors_ = InputErrorCount, position_ = ConversionErrorPos;
};

std::u16string Text(Extended value) { return RealToGeneralText(value, CurrentFormatSettings); }

void SetRoots(RootsRow& row, RootKind kind, Root x1, std::optional<Root> x2) {
    row.kind = kind;
    row.x1 = x1;
    row.x2 = x2;
    if (kind == RootKind::ComplexPair) {
        // As the boxes write a pair: x1 = re+i·im, x2 = re–i·im.
        row.x1_text = ComplexRootText(Text(x1.real), Text(x1.imaginary), Box::Edit4);
        row.x2_text = ComplexRootText(Text(x2->real), Text(-x2->imaginary), Box::Edit5);
    } else {
        row.x1_text = Text(x1.real);
        if (x2) row.x2_text = Text(x2->real);
    }
}

RootsRow ButtonRow(int procedure, const std::u16string& a, const std::u16string& b, const std::u16string& c,
                   bool traced) {
    RootsRow row{static_cast<Method>(procedure - 1)};
    BoxModel boxes;
    boxes.SetText(Box::Edit1, a);
    boxes.SetText(Box::Edit2, b);
    boxes.SetText(Box::Edit3, c);
    try {
        if (traced) {
            row.trace.emplace();
            TracedClick(procedure, boxes, *row.trace);
        } else {
            Click(procedure, boxes);
        }
    } catch (const Exception& failure) {
        row.failure = failure.Class();
        row.failure_message = failure.Message();
        // The trace ends with the step that failed.
        if (row.trace && !row.trace->steps.empty() && row.trace->steps.back().failure != FailureClass::None)
            row.failure_gloss =
                FailureGloss(row.trace->steps.back(), static_cast<int>(row.trace->steps.size()), CurrentFormatSettings);
        return row;
    }
    if (procedure == 3 && InputErrorCount != 0) {
        row.kind = RootKind::InputError;
        row.x1_text = boxes.Text(Box::Edit4);
        row.x2_text = boxes.Text(Box::Edit5);
        row.failure_message = kInputErrorMessage;
        return row;
    }
    if (WroteComplexPair(procedure)) {
        row.kind = RootKind::ComplexPair;
        row.x1 = Root{Extended(RealPart), Extended(ImagPart)};
        row.x2 = Root{Extended(RealPart), -Extended(ImagPart)};
    } else {
        row.kind = RootX1 == RootX2 ? RootKind::Double : RootKind::TwoReal;
        row.x1 = Root{Extended(RootX1), Extended()};
        row.x2 = Root{Extended(RootX2), Extended()};
    }
    row.x1_text = boxes.Text(Box::Edit4);
    row.x2_text = boxes.Text(Box::Edit5);
    return row;
}

// The formula's operations in the order it runs them, for its replay: what
// each does, its expression, and its operands, each a value given ('a',
// 'b', 'c', '2', '4') or an earlier operation's (its index), with a sign.
struct StableOperation {
    StepKind kind;
    std::string_view expression;
    char left_given;
    int left_step;
    char right_given = 0;
    int right_step = -1;
    bool left_negated = false;
};

constexpr StableOperation kDiscriminant[] = {
    {StepKind::Multiply, "b * b", 'b', -1, 'b'},
    {StepKind::Multiply, "4 * a", '4', -1, 'a'},
    {StepKind::Multiply, "4 * a * c", 0, 1, 'c'},
    {StepKind::Subtract, "b * b - 4 * a * c", 0, 0, 0, 2},
};
constexpr StableOperation kComplex[] = {
    {StepKind::Multiply, "2 * a", '2', -1, 'a'},          {StepKind::Divide, "-b / (2 * a)", 'b', -1, 0, 4, true},
    {StepKind::Sqrt, "Sqrt(-D)", 0, 3, 0, -1, true},      {StepKind::Multiply, "2 * a", '2', -1, 'a'},
    {StepKind::Divide, "Sqrt(-D) / (2 * a)", 0, 6, 0, 7},
};
constexpr StableOperation kDouble[] = {
    {StepKind::Multiply, "2 * a", '2', -1, 'a'},
    {StepKind::Divide, "-b / (2 * a)", 'b', -1, 0, 4, true},
};
constexpr StableOperation kBelowZero[] = {
    {StepKind::Sqrt, "Sqrt(D)", 0, 3},
    {StepKind::Subtract, "Sqrt(D) - b", 0, 4, 'b'},
    {StepKind::Divide, "(Sqrt(D) - b) / 2", 0, 5, '2'},
    {StepKind::Divide, "q / a", 0, 6, 'a'},
    {StepKind::Divide, "c / q", 'c', -1, 0, 6},
};
constexpr StableOperation kAtLeastZero[] = {
    {StepKind::Sqrt, "Sqrt(D)", 0, 3},
    {StepKind::Add, "b + Sqrt(D)", 'b', -1, 0, 4},
    {StepKind::Divide, "-(b + Sqrt(D)) / 2", 0, 5, '2', -1, true},
    {StepKind::Divide, "q / a", 0, 6, 'a'},
    {StepKind::Divide, "c / q", 'c', -1, 0, 6},
};

// Keeps every operation the formula runs.
class Operations : public StepObserver {
public:
    void Observe(const ObservedStep& step) override { steps.push_back(step); }
    std::vector<ObservedStep> steps;
};

// The formula's run as a replay: its operations as observed, tied to the
// table of the branch it took.
Replay StableReplay(const Operations& observed, std::span<const StableOperation> branch, const double (&stored)[3],
                    bool complex, bool b_negative) {
    std::vector<StableOperation> table(std::begin(kDiscriminant), std::end(kDiscriminant));
    table.insert(table.end(), branch.begin(), branch.end());
    const auto given = [&stored](char name) {
        if (name >= 'a' && name <= 'c') return Extended(stored[name - 'a']);
        return Extended(static_cast<double>(name - '0'));
    };
    Replay replay;
    replay.traced = false;
    replay.branch_step = replay.discriminant_step = 3;
    replay.branch_at_zero = true;
    replay.format = Format::Extended;
    for (std::size_t i = 0; i < observed.steps.size() && i < table.size(); ++i) {
        const StableOperation& operation = table[i];
        const ObservedStep& step = observed.steps[i];
        ReplayStep out{.kind = operation.kind,
                       .result = step.result,
                       .failure = step.failure,
                       .number = static_cast<int>(i) + 1,
                       .expression = std::string(operation.expression),
                       .cancelled_bits = CancelledBits(step)};
        out.left = operation.left_step >= 0 ? ReplayOperand{.step = operation.left_step}
                                            : ReplayOperand{.given = given(operation.left_given)};
        out.left.negated = operation.left_negated && operation.left_step >= 0;
        if (operation.left_negated && operation.left_step < 0) out.left.given = -out.left.given;
        if (operation.right_step >= 0) out.right.step = operation.right_step;
        if (operation.right_given != 0) out.right.given = given(operation.right_given);
        replay.steps.push_back(std::move(out));
    }
    const int last = static_cast<int>(table.size()) - 1;
    if (complex) {
        replay.x1_steps = replay.x2_steps = {5, 8};
    } else if (table.size() == std::size(kDiscriminant) + std::size(kDouble)) {
        replay.x1_steps = replay.x2_steps = {5};
    } else {
        replay.x1_steps = {b_negative ? last - 1 : last};
        replay.x2_steps = {b_negative ? last : last - 1};
    }
    return replay;
}

// q = −(b + sgn b·√D)/2, x1 = c/q and x2 = q/a for b ≥ 0 (the other way
// round for b < 0), in the core's extended arithmetic from the stored
// coefficients; D itself is not stored. One operation a statement, so that
// they run in the order of the replay's tables.
RootsRow StableRow(const double (&stored)[3], Replay& replay) {
    RootsRow row{Method::Stable};
    Operations observed;
    std::span<const StableOperation> branch = kAtLeastZero;
    bool complex = false, b_negative = false;
    try {
        const ScopedStepObserver observing(observed);
        const Extended a(stored[0]), b(stored[1]), c(stored[2]), two(2.0), four(4.0);
        const Extended bb = b * b;
        const Extended four_a = four * a;
        const Extended four_ac = four_a * c;
        const Extended d = bb - four_ac;
        complex = d < Extended();
        b_negative = b < Extended();
        if (complex) {
            branch = kComplex;
            const Extended two_a = two * a;
            const Extended real = -b / two_a;
            const Extended root = Sqrt(-d);
            const Extended two_a_again = two * a;
            const Extended imaginary = root / two_a_again;
            SetRoots(row, RootKind::ComplexPair, {real, imaginary}, Root{real, -imaginary});
        } else if (d == Extended()) {
            branch = kDouble;
            const Extended two_a = two * a;
            const Extended x = -b / two_a;
            SetRoots(row, RootKind::Double, {x, {}}, Root{x, {}});
        } else {
            branch = b_negative ? std::span<const StableOperation>(kBelowZero) : kAtLeastZero;
            const Extended s = Sqrt(d);
            const Extended sum = b_negative ? s - b : b + s;
            const Extended q = b_negative ? sum / two : -sum / two;
            const Extended by_a = q / a;
            const Extended by_q = c / q;
            SetRoots(row, RootKind::TwoReal, {b_negative ? by_a : by_q, {}}, Root{b_negative ? by_q : by_a, {}});
        }
    } catch (const Exception& failure) {
        row.failure = failure.Class();
        row.failure_message = failure.Message();
    }
    replay = StableReplay(observed, branch, stored, complex, b_negative);
    return row;
}

}  // namespace

Comparison CompareFormulas(const std::u16string& a, const std::u16string& b, const std::u16string& c, bool traces) {
    const WorkingValuesKept kept;
    Comparison comparison;
    // The diagnosis replays each button's trace, kept only when asked for.
    for (int procedure = 1; procedure <= 3; ++procedure) comparison.rows.push_back(ButtonRow(procedure, a, b, c, true));

    RootsRow stable{Method::Stable}, exact{Method::Exact};
    double stored[3];
    int reading = 0;
    try {
        const std::u16string* texts[] = {&a, &b, &c};
        for (; reading < 3; ++reading) Store(stored[reading], LocaleTextToReal(*texts[reading], CurrentFormatSettings));
    } catch (const Exception& failure) {
        for (RootsRow* row : {&stable, &exact}) {
            row->failure = failure.Class();
            row->failure_message = failure.Message();
            row->failure_gloss = ReadingGloss(static_cast<Box>(reading));
        }
        for (RootsRow& row : comparison.rows) {
            // Without coefficients there are no exact roots to measure against.
            if (row.trace && row.failure != FailureClass::None) {
                const ExactRoots none{RootKind::Failure, {}, {}, 0, 0, 0};
                if (const auto replay = ReplayOfTrace(*row.trace))
                    row.diagnosis = Diagnose(*replay, row, none, row.trace);
            }
            if (row.diagnosis) row.diagnosis->sentence = DiagnosisSentence(*row.diagnosis, CurrentFormatSettings);
            if (!traces) row.trace.reset();
        }
        comparison.rows.push_back(stable);
        comparison.rows.push_back(exact);
        return comparison;
    }
    Replay stable_replay;
    stable = StableRow(stored, stable_replay);
    const ExactRoots roots = SolveExactly(stored[0], stored[1], stored[2]);
    exact.kind_judged = exact.kind_right = true;
    switch (roots.kind) {
        case RootKind::TwoReal:
        case RootKind::Double:
        case RootKind::ComplexPair: SetRoots(exact, roots.kind, roots.x1, roots.x2); break;
        case RootKind::Linear: SetRoots(exact, roots.kind, roots.x1, std::nullopt); break;
        default: exact.kind = roots.kind; break;
    }
    comparison.rows.push_back(stable);
    for (RootsRow& row : comparison.rows) {
        row.kind_judged = true;
        row.kind_right = row.kind == roots.kind;
        if (row.x1 && exact.x1) row.x1_digits = RightDigits(*row.x1, roots, true);
        if (row.x2 && exact.x2) row.x2_digits = RightDigits(*row.x2, roots, false);
        const std::optional<Replay> replay = row.trace ? ReplayOfTrace(*row.trace) : stable_replay;
        if (replay) row.diagnosis = Diagnose(*replay, row, roots, row.trace);
        if (row.diagnosis) row.diagnosis->sentence = DiagnosisSentence(*row.diagnosis, CurrentFormatSettings);
        if (!traces) row.trace.reset();
    }
    comparison.rows.push_back(exact);
    return comparison;
}

}  // namespace kvadrat::lab
