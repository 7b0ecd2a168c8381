// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/compare/compare.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "lab/compare/format_compare.h"
#include "lab/compare/typed_compare.h"
#include "solver/box_model.h"
#include "solver/failures.h"
#include "solver/format_settings.h"
#include "solver/procedures.h"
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

void SetRoots(RootsRow& row, RootKind kind, Root x1, std::optional<Root> x2) {
    row.kind = kind;
    row.x1 = x1;
    row.x2 = x2;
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
        if (row.trace && !row.trace->steps.empty() && row.trace->steps.back().failure != FailureClass::None) {
            const TraceStep& step = row.trace->steps.back();
            row.failed_at = FailedAt{.step = static_cast<int>(row.trace->steps.size()),
                                     .kind = step.kind,
                                     .left = step.left,
                                     .right = step.right,
                                     .box = step.box,
                                     .variable = step.variable};
        }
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

// The formula free of cancellation, in the core's extended arithmetic from
// the stored coefficients, as the lab computes it in any format.
// Its trace is kept as the buttons' are, and dropped as theirs are.
RootsRow StableRow(const double (&stored)[3], Replay& replay) {
    FormatRun run = RunStable(Number(stored[0]), Number(stored[1]), Number(stored[2]), Format::Extended);
    RootsRow row{Method::Stable};
    row.failure = run.row.failure;
    row.failure_message = run.row.failure_message;
    if (row.failure == FailureClass::None) SetRoots(row, run.row.kind, *run.row.x1, run.row.x2);
    replay = std::move(run.replay);
    row.trace = std::move(run.trace);
    return row;
}

// The program's rows, and with own_rows the formula free of cancellation and
// the exact roots from the coefficients as the program stores them (a
// format's comparison has its own); the buttons are measured against those
// roots either way.
Comparison ProgramComparison(const std::u16string& a, const std::u16string& b, const std::u16string& c,
                             const TFormatSettings& settings, bool traces, bool own_rows) {
    const WorkingValuesKept kept;
    Comparison comparison;
    {
        // The procedures read the process-wide settings, as the window's do.
        const FormatSettingsInstalled installed(settings);
        // The diagnosis replays each button's trace, kept only when asked for.
        for (int procedure = 1; procedure <= 3; ++procedure)
            comparison.rows.push_back(ButtonRow(procedure, a, b, c, true));
    }

    RootsRow stable{Method::Stable}, exact{Method::Exact};
    double stored[3];
    int reading = 0;
    try {
        const std::u16string* texts[] = {&a, &b, &c};
        for (; reading < 3; ++reading) Store(stored[reading], LocaleTextToReal(*texts[reading], settings));
    } catch (const Exception& failure) {
        for (RootsRow* row : {&stable, &exact}) {
            row->failure = failure.Class();
            row->failure_message = failure.Message();
            row->failed_at = FailedAt{.where = FailedWhere::Reading, .box = static_cast<Box>(reading)};
        }
        for (RootsRow& row : comparison.rows) {
            // Without coefficients there are no exact roots to measure against.
            if (row.trace && row.failure != FailureClass::None) {
                const ExactRoots none{RootKind::Failure, {}, {}, {}, {}, {}, Format::Extended, nullptr};
                if (const auto replay = ReplayOfTrace(*row.trace))
                    row.diagnosis = Diagnose(*replay, row, none, row.trace);
            }
            if (!traces) row.trace.reset();
        }
        if (own_rows) {
            comparison.rows.push_back(stable);
            comparison.rows.push_back(exact);
        }
        return comparison;
    }
    Replay stable_replay;
    if (own_rows) stable = StableRow(stored, stable_replay);
    const ExactRoots roots = SolveExactly(Number(stored[0]), Number(stored[1]), Number(stored[2]));
    exact.kind_judged = exact.kind_right = true;
    switch (roots.kind) {
        case RootKind::TwoReal:
        case RootKind::Double:
        case RootKind::ComplexPair: SetRoots(exact, roots.kind, roots.x1, roots.x2); break;
        case RootKind::Linear: SetRoots(exact, roots.kind, roots.x1, std::nullopt); break;
        default: exact.kind = roots.kind; break;
    }
    if (own_rows) comparison.rows.push_back(stable);
    for (RootsRow& row : comparison.rows) {
        row.kind_judged = true;
        row.kind_right = row.kind == roots.kind;
        if (row.x1 && exact.x1) row.x1_digits = RightDigits(*row.x1, roots, true);
        if (row.x2 && exact.x2) row.x2_digits = RightDigits(*row.x2, roots, false);
        const bool button = row.method != Method::Stable;
        const std::optional<Replay> replay = button && row.trace ? ReplayOfTrace(*row.trace) : stable_replay;
        if (replay) row.diagnosis = Diagnose(*replay, row, roots, button ? row.trace : std::nullopt);
        if (!traces) row.trace.reset();
    }
    if (own_rows) comparison.rows.push_back(exact);
    return comparison;
}

}  // namespace

Comparison CompareFormulas(const std::u16string& a, const std::u16string& b, const std::u16string& c,
                           const TFormatSettings& settings, bool traces, std::optional<Format> format) {
    Comparison comparison = ProgramComparison(a, b, c, settings, traces, !format);
    if (!format) {
        CompareTyped(comparison, {a, b, c}, settings);
        return comparison;
    }
    FormatComparison in_format = CompareInFormat(a, b, c, *format, settings, traces);
    for (RootsRow& row : in_format.rows) comparison.rows.push_back(std::move(row));
    comparison.format = format;
    if (in_format.read)
        for (const FormatCoefficient& coefficient : in_format.coefficients) {
            comparison.coefficients.push_back(coefficient.value);
            comparison.coefficient_errors.push_back(coefficient.error);
        }
    CompareTyped(comparison, {a, b, c}, settings);
    return comparison;
}

}  // namespace kvadrat::lab
