// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsonl/jsonl.h"

#include <charconv>
#include <cstring>
#include <istream>
#include <optional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "solver/banner.h"
#include "solver/click_outcome.h"
#include "solver/extended.h"
#include "solver/failures.h"
#include "solver/format_settings.h"
#include "solver/real_to_text.h"
#include "solver/text_to_real.h"
#include "solver/utf.h"

namespace kvadrat::jsonl {
namespace {

using nlohmann::json;

// A request the driver cannot carry out; its text becomes {"error": …}.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::u16string TextField(const json& request, const char* name) {
    const auto it = request.find(name);
    if (it == request.end() || !it->is_string()) throw BadRequest(std::string("\"") + name + "\" must be a string");
    auto text = Utf8ToUtf16(it->get_ref<const std::string&>());
    if (!text) throw BadRequest(std::string("\"") + name + "\" is not valid UTF-8");
    return *text;
}

json Failure(const Exception& failure) {
    return {{"kind", failure.ClassName()}, {"message", Utf16ToUtf8(failure.Message())}};
}

double ParseH64(const json& request) {
    const auto it = request.find("value");
    if (it == request.end() || !it->is_string()) throw BadRequest("\"value\" must be a string of 16 hex digits");
    const std::string& hex = it->get_ref<const std::string&>();
    std::uint64_t bits = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
    if (hex.size() != 16 || ec != std::errc() || end != hex.data() + hex.size())
        throw BadRequest("\"value\" must be a string of 16 hex digits");
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int ProcedureField(const json& request) {
    const auto it = request.find("procedure");
    if (it == request.end() || !it->is_number_integer() || it->get<std::int64_t>() < 1 ||
        it->get<std::int64_t>() > 3)
        throw BadRequest("\"procedure\" must be 1, 2 or 3");
    return it->get<int>();
}

// The procedures read the process-wide settings, as the window's do; a click
// runs with the session's and leaves the process-wide ones as they were.
class SettingsInstalled {
public:
    explicit SettingsInstalled(const TFormatSettings& settings) : saved_(CurrentFormatSettings) {
        CurrentFormatSettings = settings;
    }
    ~SettingsInstalled() { CurrentFormatSettings = saved_; }
    SettingsInstalled(const SettingsInstalled&) = delete;
    SettingsInstalled& operator=(const SettingsInstalled&) = delete;

private:
    TFormatSettings saved_;
};

// Besides the boxes, what the window shows after the click: the failure
// report's text, or else the code fragment its panel loads.
json ClickAnswer(int procedure, bool show_code, BoxModel& boxes, const TFormatSettings& settings) {
    json failure = nullptr;
    json report = nullptr;
    json fragment = nullptr;
    try {
        const SettingsInstalled installed(settings);
        kvadrat::Click(procedure, boxes);
        if (const auto file = FragmentAfterClick(procedure, show_code)) fragment = std::string(*file);
    } catch (const Exception& e) {
        failure = Failure(e);
        report = Utf16ToUtf8(FailureReportText(e.Message()));
    }
    json messages = json::array();
    for (const auto& message : boxes.TakeMessages()) messages.push_back(Utf16ToUtf8(message));
    return {{"x1", Utf16ToUtf8(boxes.Text(Box::Edit4))},
            {"x2", Utf16ToUtf8(boxes.Text(Box::Edit5))},
            {"messages", std::move(messages)},
            {"failure", std::move(failure)},
            {"report", std::move(report)},
            {"fragment", std::move(fragment)}};
}

json ConversionAnswer(const std::string& op, const std::u16string& text, const TFormatSettings& settings) {
    try {
        if (op == "locale") return {{"value", ToH80(LocaleTextToReal(text, settings))}};
        const PointTextResult read = PointTextToReal(text);
        return {{"value", ToH80(read.value)}, {"position", read.position}};
    } catch (const Exception& e) {
        return {{"failure", Failure(e)}};
    }
}

// Everything in the request is checked before anything changes, so a
// refused request leaves the boxes and the separator as they were.
int IntegerField(const json& request, const char* name, std::int64_t low, std::int64_t high) {
    const auto it = request.find(name);
    if (it == request.end() || !it->is_number_integer() || it->get<std::int64_t>() < low ||
        it->get<std::int64_t>() > high)
        throw BadRequest(std::string("\"") + name + "\" must be an integer from " + std::to_string(low) + " to " +
                         std::to_string(high));
    return static_cast<int>(it->get<std::int64_t>());
}

// The credit line's next character for a window of the given outer size. A
// seed starts the line anew from a known generator.
json BannerAnswer(const json& request, Banner& banner) {
    const int width = IntegerField(request, "width", 0, 1 << 20);
    const int height = IntegerField(request, "height", 0, 1 << 20);
    if (request.contains("seed")) {
        const auto it = request.find("seed");
        if (!it->is_number_unsigned() || it->get<std::uint64_t>() > 0xffffffffu)
            throw BadRequest("\"seed\" must be an integer from 0 to 4294967295");
        banner = Banner{0, RandomGenerator(static_cast<std::uint32_t>(it->get<std::uint64_t>()))};
    }
    const BannerTick tick = NextBannerStroke(banner, width, height);
    banner = tick.after;
    const BannerStroke& stroke = tick.stroke;
    return {{"index", stroke.index},
            {"character", Utf16ToUtf8(std::u16string(1, stroke.character))},
            {"x", stroke.x},
            {"y", stroke.y},
            {"red", stroke.red ? json(*stroke.red) : json(nullptr)}};
}

json Answer(const json& request, BoxModel& boxes, TFormatSettings& settings, Banner& banner) {
    if (!request.is_object()) throw BadRequest("a request must be a JSON object");
    const auto op_it = request.find("op");
    if (op_it == request.end() || !op_it->is_string()) throw BadRequest("\"op\" must be a string");
    const std::string& op = op_it->get_ref<const std::string&>();

    std::optional<char16_t> separator;
    if (request.contains("separator")) {
        const std::u16string text = TextField(request, "separator");
        if (text.size() != 1) throw BadRequest("\"separator\" must be one UTF-16 unit");
        separator = text[0];
    }
    const auto apply_separator = [&separator, &settings] {
        if (separator) settings.DecimalSeparator = *separator;
    };

    if (op == "click") {
        const int procedure = ProcedureField(request);
        bool show_code = false;
        if (const auto it = request.find("show_code"); it != request.end()) {
            if (!it->is_boolean()) throw BadRequest("\"show_code\" must be true or false");
            show_code = it->get<bool>();
        }
        // A box left out keeps the text it has. The roots' boxes may be typed
        // into too, as in the window, where a failed click leaves them be.
        std::vector<std::pair<Box, std::u16string>> typed;
        for (const auto& [name, box] : {std::pair{"a", Box::Edit1}, std::pair{"b", Box::Edit2}, std::pair{"c", Box::Edit3},
                                        std::pair{"x1", Box::Edit4}, std::pair{"x2", Box::Edit5}}) {
            if (request.contains(name)) typed.emplace_back(box, TextField(request, name));
        }
        apply_separator();
        for (const auto& [box, text] : typed) boxes.SetText(box, text);
        return ClickAnswer(procedure, show_code, boxes, settings);
    }
    if (op == "banner") {
        apply_separator();
        return BannerAnswer(request, banner);
    }
    if (op == "general") {
        const double value = ParseH64(request);
        apply_separator();
        return {{"text", Utf16ToUtf8(RealToGeneralText(Extended(value), settings))}};
    }
    if (op == "locale" || op == "point") {
        const std::u16string text = TextField(request, "text");
        apply_separator();
        return ConversionAnswer(op, text, settings);
    }
    throw BadRequest("unknown op \"" + op + "\"");
}

}  // namespace

std::string JsonlSession::Answer(const std::string& line) {
    const json request = json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (request.is_discarded()) return json{{"error", "not valid JSON"}}.dump();
    try {
        return jsonl::Answer(request, boxes_, settings_, banner_).dump();
    } catch (const BadRequest& e) {
        return json{{"error", e.what()}}.dump();
    }
}

void RunJsonl(std::istream& in, std::ostream& out, const TFormatSettings& settings) {
    JsonlSession session(settings);
    std::string line;
    // A failed write ends the run: nobody reads the answers any more.
    while (out && std::getline(in, line)) out << session.Answer(line) << '\n' << std::flush;
}

}  // namespace kvadrat::jsonl
