// SPDX-License-Identifier: GPL-3.0-or-later
// The window's ops: a click of a button, the credit line's next character
// and the conversions of texts and doubles the buttons use.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jsonl/answers.h"
#include "jsonl/fields.h"
#include "jsonl/ops.h"
#include "lab/trace/trace.h"
#include "solver/click_outcome.h"
#include "solver/extended.h"
#include "solver/real_to_text.h"
#include "solver/text_to_real.h"
#include "solver/utf.h"

namespace kvadrat::jsonl {
namespace {

// Besides the boxes, what the window shows after the click: the failure
// report's text, or else the code fragment its panel loads. With trace, also
// every step the procedure took.
json ClickAnswer(int procedure, bool show_code, bool trace, BoxModel& boxes, const TFormatSettings& settings) {
    json failure = nullptr;
    json report = nullptr;
    json fragment = nullptr;
    lab::ClickTrace steps;
    try {
        const SettingsInstalled installed(settings);
        if (trace) {
            lab::TracedClick(procedure, boxes, steps);
        } else {
            kvadrat::Click(procedure, boxes);
        }
        if (const auto file = FragmentAfterClick(procedure, show_code)) fragment = std::string(*file);
    } catch (const Exception& e) {
        failure = FailureAnswer(e);
        report = Utf16ToUtf8(FailureReportText(e.Message()));
    }
    json messages = json::array();
    for (const auto& message : boxes.TakeMessages()) messages.push_back(Utf16ToUtf8(message));
    json answer = {{"x1", Utf16ToUtf8(boxes.Text(Box::Edit4))},
                   {"x2", Utf16ToUtf8(boxes.Text(Box::Edit5))},
                   {"messages", std::move(messages)},
                   {"failure", std::move(failure)},
                   {"report", std::move(report)},
                   {"fragment", std::move(fragment)}};
    if (trace) answer["trace"] = TraceAnswer(steps, settings);
    return answer;
}

json AnswerClick(const json& request, SessionState& state) {
    const int procedure = ProcedureField(request);
    const bool show_code = BooleanField(request, "show_code");
    const bool trace = BooleanField(request, "trace");
    // A box left out keeps the text it has. The roots' boxes may be typed
    // into too, as in the window, where a failed click leaves them be.
    std::vector<std::pair<Box, std::u16string>> typed;
    for (const auto& [name, box] : {std::pair{"a", Box::Edit1}, std::pair{"b", Box::Edit2}, std::pair{"c", Box::Edit3},
                                    std::pair{"x1", Box::Edit4}, std::pair{"x2", Box::Edit5}}) {
        if (request.contains(name)) typed.emplace_back(box, TextField(request, name));
    }
    state.ApplySeparator();
    for (const auto& [box, text] : typed) state.boxes.SetText(box, text);
    return ClickAnswer(procedure, show_code, trace, state.boxes, state.settings);
}

// The credit line's next character for a window of the given outer size. A
// seed starts the line anew from a known generator.
json AnswerBanner(const json& request, SessionState& state) {
    const int width = IntegerField(request, "width", 0, 1 << 20);
    const int height = IntegerField(request, "height", 0, 1 << 20);
    std::optional<std::uint32_t> seed;
    if (const auto it = request.find("seed"); it != request.end()) {
        if (!it->is_number_unsigned() || it->get<std::uint64_t>() > 0xffffffffu)
            throw BadRequest("\"seed\" must be an integer from 0 to 4294967295");
        seed = static_cast<std::uint32_t>(it->get<std::uint64_t>());
    }
    state.ApplySeparator();
    if (seed) state.banner = Banner{0, RandomGenerator(*seed)};
    const BannerTick tick = NextBannerStroke(state.banner, width, height);
    state.banner = tick.after;
    const BannerStroke& stroke = tick.stroke;
    return {{"index", stroke.index},
            {"character", Utf16ToUtf8(std::u16string(1, stroke.character))},
            {"x", stroke.x},
            {"y", stroke.y},
            {"red", stroke.red ? json(*stroke.red) : json(nullptr)}};
}

// A double's general text, as the root boxes show one.
json AnswerGeneral(const json& request, SessionState& state) {
    const double value = DoubleImageField(request);
    state.ApplySeparator();
    return {{"text", Utf16ToUtf8(RealToGeneralText(Extended(value), state.settings))}};
}

// A text read as procedures 1 and 2 read one, with the session's separator.
json AnswerLocale(const json& request, SessionState& state) {
    const std::u16string text = TextField(request, "text");
    state.ApplySeparator();
    try {
        return {{"value", ToH80(LocaleTextToReal(text, state.settings))}};
    } catch (const Exception& e) {
        return {{"failure", FailureAnswer(e)}};
    }
}

// A text read as procedure 3 reads one, with a point, and where it stopped.
json AnswerPoint(const json& request, SessionState&) {
    const std::u16string text = TextField(request, "text");
    try {
        const PointTextResult read = PointTextToReal(text);
        return {{"value", ToH80(read.value)}, {"position", read.position}};
    } catch (const Exception& e) {
        return {{"failure", FailureAnswer(e)}};
    }
}

constexpr Op kWindowOps[] = {
    {"click", AnswerClick},   {"banner", AnswerBanner}, {"general", AnswerGeneral},
    {"locale", AnswerLocale}, {"point", AnswerPoint},
};

}  // namespace

std::span<const Op> WindowOps() { return kWindowOps; }

}  // namespace kvadrat::jsonl
