// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/trace/trace.h"

#include <algorithm>
#include <utility>

#include "lab/trace/trace_code.h"
#include "solver/box_model.h"
#include "solver/step_observer.h"

namespace kvadrat::lab {
namespace {

using enum StepKind;

StepKind KindOf(StepOperation operation) {
    switch (operation) {
        case StepOperation::Add: return Add;
        case StepOperation::Subtract: return Subtract;
        case StepOperation::Multiply: return Multiply;
        case StepOperation::Divide: return Divide;
        case StepOperation::Sqrt: return Sqrt;
        case StepOperation::Store: break;
    }
    return Store;
}

// Forwards to the form it wraps and records what the procedure reads,
// writes and shows; the observer records the arithmetic in between.
class Recorder : public FormBoxes, public StepObserver {
public:
    Recorder(FormBoxes& form, std::vector<TraceStep>& steps) : form_(form), steps_(steps) {}

    std::u16string Text(Box box) const override {
        std::u16string text = form_.Text(box);
        steps_.push_back({.kind = Read, .box = box, .text = text});
        return text;
    }
    void SetText(Box box, std::u16string_view text) override {
        steps_.push_back({.kind = Write, .box = box, .text = std::u16string(text)});
        form_.SetText(box, text);
    }
    void ShowPlainMessage(std::u16string_view text) override {
        steps_.push_back({.kind = Message, .text = std::u16string(text)});
        form_.ShowPlainMessage(text);
    }
    void Observe(const ObservedStep& step) override {
        steps_.push_back({.kind = KindOf(step.operation),
                          .left = step.left,
                          .right = step.right,
                          .result = step.result,
                          .failure = step.failure,
                          .error_ulps = ErrorInUlps(step),
                          .cancelled_bits = CancelledBits(step)});
    }

private:
    FormBoxes& form_;
    std::vector<TraceStep>& steps_;
};

}  // namespace

bool IsOperation(StepKind kind) {
    return kind == Add || kind == Subtract || kind == Multiply || kind == Divide || kind == Sqrt || kind == Store;
}

std::string_view BoxName(Box box) {
    switch (box) {
        case Box::Edit1: return "Edit1";
        case Box::Edit2: return "Edit2";
        case Box::Edit3: return "Edit3";
        case Box::Edit4: return "Edit4";
        case Box::Edit5: return "Edit5";
    }
    return {};
}

std::string_view VariableName(Variable variable) {
    switch (variable) {
        case Variable::CoefA: return "CoefA";
        case Variable::CoefB: return "CoefB";
        case Variable::CoefC: return "CoefC";
        case Variable::RootX1: return "RootX1";
        case Variable::RootX2: return "RootX2";
        case Variable::Discriminant: return "Discriminant";
        case Variable::RealPart: return "RealPart";
        case Variable::ImagPart: return "ImagPart";
    }
    return {};
}

void TracedClick(int procedure, FormBoxes& form, ClickTrace& trace) {
    trace = ClickTrace{procedure, {}};
    Recorder recorder(form, trace.steps);
    try {
        const ScopedStepObserver observing(recorder);
        Click(procedure, recorder);
    } catch (const Exception& failure) {
        // A failure no operation reported came from reading the text last read.
        const bool reported = std::any_of(trace.steps.begin(), trace.steps.end(),
                                          [](const TraceStep& step) { return step.failure != FailureClass::None; });
        if (!reported) {
            Box box = Box::Edit1;
            for (const auto& step : trace.steps)
                if (step.kind == Read) box = *step.box;
            trace.steps.push_back({.kind = Convert, .box = box, .failure = failure.Class()});
        }
        Label(trace);
        throw;
    }
    Label(trace);
}

}  // namespace kvadrat::lab
