// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsonl/answers.h"

#include <utility>

#include "solver/extended.h"
#include "solver/utf.h"

namespace kvadrat::jsonl {

json Texts(const std::vector<std::u16string>& texts) {
    json out = json::array();
    for (const auto& text : texts) out.push_back(Utf16ToUtf8(text));
    return out;
}

json FailureName(FailureClass failure) {
    return failure == FailureClass::None ? json(nullptr) : json(FailureClassName(failure));
}

json FailureAnswer(const Exception& failure) {
    return {{"kind", failure.ClassName()}, {"message", Utf16ToUtf8(failure.Message())}};
}

json ColumnsAnswer(const std::vector<lab::LabColumn>& columns, const char* headings, const char* on_request) {
    json flags = json::array();
    for (const auto& column : columns) flags.push_back(column.on_request);
    return {{headings, Texts(lab::Headings(columns))}, {on_request, std::move(flags)}};
}

json TraceAnswer(const lab::ClickTrace& trace, const TFormatSettings& settings) {
    json steps = json::array();
    int number = 0;
    for (const auto& step : trace.steps) {
        json out = {{"kind", lab::StepKindName(step.kind)}, {"code", step.code}, {"expression", step.expression}};
        if (step.box && step.kind != lab::StepKind::Convert) out["target"] = lab::BoxName(*step.box);
        if (step.variable) out["target"] = lab::VariableName(*step.variable);
        if (step.kind == lab::StepKind::Read || step.kind == lab::StepKind::Write ||
            step.kind == lab::StepKind::Message)
            out["text"] = Utf16ToUtf8(step.text);
        if (lab::IsOperation(step.kind)) {
            // The images of the format the step rounded to; a store's as
            // the buttons' steps have always given them, in 80 bits.
            const auto image = [&step](const lab::Number& value) {
                return step.kind == lab::StepKind::Store ? ToH80(value.ToExtended())
                                                         : lab::ImageText(value, step.format);
            };
            out["left"] = image(step.left);
            if (step.kind != lab::StepKind::Sqrt && step.kind != lab::StepKind::Store) out["right"] = image(step.right);
            out["result"] = image(step.result);
            out["error_ulps"] = step.error_ulps ? json(lab::UlpErrorText(*step.error_ulps)) : json(nullptr);
            out["cancelled_bits"] = step.cancelled_bits;
        }
        out["failure"] = FailureName(step.failure);
        out["cells"] = Texts(lab::TraceCells(step, ++number, settings));
        steps.push_back(std::move(out));
    }
    json answer = ColumnsAnswer(lab::TraceColumns(), "columns", "on_request");
    // The lab's formulas (no button's click) say the format their images are in.
    if (trace.procedure == 0)
        answer["format"] = trace.steps.empty() ? "extended" : std::string(lab::Traits(trace.steps[0].format).name);
    answer["steps"] = std::move(steps);
    return answer;
}

}  // namespace kvadrat::jsonl
