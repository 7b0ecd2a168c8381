/*
 * Answers JSON requests read one per line, so that another program can press the solver's buttons
 * and call its number conversions. RunJsonl hands each line to one JsonlSession, whose Answer
 * parses it and passes the object to the free Answer, which picks the work by "op". Two kinds of
 * trouble stay apart: a request that cannot be carried out throws BadRequest and ends as {"error":
 * …}, while an Exception from the solver is part of a normal answer under "failure". The boxes
 * belong to the session, but the separator is written into the process-wide CurrentFormatSettings.
 */
#include "jsonl.h"

#include <charconv>
#include <cstring>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>

#include "solver/extended.h"
#include "solver/failures.h"
#include "solver/number_text.h"
#include "solver/utf.h"

namespace kvadrat::cli {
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

// Rebuilds a double from its 64-bit image in hex, most significant digit first: "3ff0000000000000"
// gives 1.0.
double ParseH64(const json& request) {
    const auto it = request.find("value");
    if (it == request.end() || !it->is_string()) throw BadRequest("\"value\" must be a string of 16 hex digits");
    const std::string& hex = it->get_ref<const std::string&>();
    std::uint64_t bits = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
    // from_chars stops without an error at the first character that is no hex digit, so the end
    // test is what refuses "3ff000000000000g". The length test refuses short images such as "3ff".
    if (hex.size() != 16 || ec != std::errc() || end != hex.data() + hex.size())
        throw BadRequest("\"value\" must be a string of 16 hex digits");
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

json ClickRequest(const json& request, BoxModel& boxes) {
    const auto it = request.find("procedure");
    // The type is tested before the value is read, because get<int> on a string throws the JSON
    // library's own exception, which the session does not catch.
    if (it == request.end() || !it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > 3)
        throw BadRequest("\"procedure\" must be 1, 2 or 3");
    const int procedure = it->get<int>();
    // A coefficient left out keeps the text its box has.
    const std::pair<const char*, Box> fields[] = {{"a", Box::Edit1}, {"b", Box::Edit2}, {"c", Box::Edit3}};
    for (const auto& [name, box] : fields) {
        if (request.contains(name)) boxes.SetText(box, TextField(request, name));
    }
    // Stays null when the click succeeds, so the answer has a "failure" key either way.
    json failure = nullptr;
    try {
        kvadrat::Click(procedure, boxes);
    } catch (const Exception& e) {
        failure = Failure(e);
    }
    json messages = json::array();
    for (const auto& message : boxes.TakeMessages()) messages.push_back(Utf16ToUtf8(message));
    return {{"x1", Utf16ToUtf8(boxes.Text(Box::Edit4))},
            {"x2", Utf16ToUtf8(boxes.Text(Box::Edit5))},
            {"messages", std::move(messages)},
            {"failure", std::move(failure)}};
}

json Answer(const json& request, BoxModel& boxes) {
    if (!request.is_object()) throw BadRequest("a request must be a JSON object");
    const auto op_it = request.find("op");
    if (op_it == request.end() || !op_it->is_string()) throw BadRequest("\"op\" must be a string");
    const std::string& op = op_it->get_ref<const std::string&>();
    // Unknown names are refused here, before a separator in the same request is stored.
    if (op != "click" && op != "locale" && op != "point" && op != "general")
        throw BadRequest("unknown op \"" + op + "\"");

    if (request.contains("separator")) {
        const std::u16string separator = TextField(request, "separator");
        if (separator.size() != 1) throw BadRequest("\"separator\" must be one UTF-16 unit");
        CurrentFormatSettings.DecimalSeparator = separator[0];
    }

    if (op == "click") return ClickRequest(request, boxes);
    if (op == "general") return {{"text", Utf16ToUtf8(RealToGeneralText(ParseH64(request), CurrentFormatSettings))}};
    const std::u16string text = TextField(request, "text");
    try {
        if (op == "locale") return {{"value", ToH80(LocaleTextToReal(text, CurrentFormatSettings))}};
        const PointTextResult read = PointTextToReal(text);
        return {{"value", ToH80(read.value)}, {"position", read.position}};
    } catch (const Exception& e) {
        return {{"failure", Failure(e)}};
    }
}

}  // namespace

std::string JsonlSession::Answer(const std::string& line) {
    const json request = json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (request.is_discarded()) return json{{"error", "not valid JSON"}}.dump();
    try {
        // The qualifier is needed: inside the class a plain Answer would find the member function,
        // not the free one.
        return cli::Answer(request, boxes_).dump();
    } catch (const BadRequest& e) {
        return json{{"error", e.what()}}.dump();
    }
}

void RunJsonl(std::istream& in, std::ostream& out) {
    JsonlSession session;
    std::string line;
    while (std::getline(in, line)) out << session.Answer(line) << '\n' << std::flush;
}

}  // namespace kvadrat::cli
