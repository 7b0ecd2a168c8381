// SPDX-License-Identifier: GPL-3.0-or-later
// The core as the web page calls it, built into WebAssembly:
//   kvadrat_answer   one kvadrat-cli --jsonl request line in, its answer line out
//   kvadrat_click    one button click on the page's five boxes
// Each returns a UTF-8 string that stays valid until the next call.
#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "jsonl.h"
#include "solver/box_model.h"
#include "solver/extended.h"
#include "solver/failures.h"
#include "solver/number_text.h"
#include "solver/procedures.h"
#include "solver/utf.h"

namespace {

using nlohmann::json;

std::string answer;

// Starts with the separator kvadrat-cli --jsonl starts with in the C locale.
kvadrat::cli::JsonlSession& Session() {
    static kvadrat::cli::JsonlSession session(kvadrat::TFormatSettings{});
    return session;
}

std::u16string Field(const json& request, const char* name) {
    const auto it = request.find(name);
    if (it == request.end() || !it->is_string()) return {};
    return kvadrat::Utf8ToUtf16(it->get_ref<const std::string&>()).value_or(std::u16string());
}

// The page's boxes are the window's: the user may have typed into any of
// the five, so all of them come with the click and all go back.
json Click(const json& request) {
    using kvadrat::Box;
    kvadrat::BoxModel boxes;
    boxes.SetText(Box::Edit1, Field(request, "a"));
    boxes.SetText(Box::Edit2, Field(request, "b"));
    boxes.SetText(Box::Edit3, Field(request, "c"));
    boxes.SetText(Box::Edit4, Field(request, "x1"));
    boxes.SetText(Box::Edit5, Field(request, "x2"));
    const std::u16string separator = Field(request, "separator");
    if (separator.size() == 1) kvadrat::CurrentFormatSettings.DecimalSeparator = separator[0];
    json failure = nullptr;
    try {
        kvadrat::Click(request["procedure"].get<int>(), boxes);
    } catch (const kvadrat::Exception& e) {
        failure = {{"kind", e.ClassName()}, {"message", kvadrat::Utf16ToUtf8(e.Message())}};
    }
    json messages = json::array();
    for (const auto& message : boxes.TakeMessages()) messages.push_back(kvadrat::Utf16ToUtf8(message));
    return {{"x1", kvadrat::Utf16ToUtf8(boxes.Text(Box::Edit4))},
            {"x2", kvadrat::Utf16ToUtf8(boxes.Text(Box::Edit5))},
            {"messages", std::move(messages)},
            {"failure", std::move(failure)}};
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* kvadrat_answer(const char* line) {
    kvadrat::PrepareFloatingPoint();
    answer = Session().Answer(line);
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* kvadrat_click(const char* request_line) {
    kvadrat::PrepareFloatingPoint();
    const json request = json::parse(request_line, nullptr, /*allow_exceptions=*/false);
    const auto procedure = request.is_object() ? request.find("procedure") : request.end();
    if (procedure == request.end() || !procedure->is_number_integer() || procedure->get<int>() < 1 ||
        procedure->get<int>() > 3)
        answer = json{{"error", "a click needs \"procedure\": 1, 2 or 3"}}.dump();
    else
        answer = Click(request).dump(-1, ' ', false, json::error_handler_t::replace);
    return answer.c_str();
}

}
