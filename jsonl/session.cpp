// SPDX-License-Identifier: GPL-3.0-or-later
// The session: a line in, a line out; a request's op found by name, its
// separator applied from that line on.
#include <charconv>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>

#include "jsonl/fields.h"
#include "jsonl/jsonl.h"
#include "jsonl/ops.h"

namespace kvadrat::jsonl {
namespace {

const Op* OpNamed(std::string_view name) {
    for (const auto ops : {WindowOps(), LabOps(), LinkOps()})
        for (const Op& op : ops)
            if (op.name == name) return &op;
    return nullptr;
}

json Answer(const json& request, SessionState& state) {
    if (!request.is_object()) throw BadRequest("a request must be a JSON object");
    const auto op_it = request.find("op");
    if (op_it == request.end() || !op_it->is_string()) throw BadRequest("\"op\" must be a string");
    const std::string& name = op_it->get_ref<const std::string&>();
    state.separator = SeparatorField(request);
    const Op* op = OpNamed(name);
    if (!op) throw BadRequest("unknown op \"" + name + "\"");
    json answer = op->answer(request, state);
    state.ApplySeparator();
    return answer;
}

// The UTF-16 unit of a \uXXXX escape at text[at], if one is there.
std::optional<char16_t> EscapedUnit(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
    unsigned unit = 0;
    const auto [end, ec] = std::from_chars(text.data() + at + 2, text.data() + at + 6, unit, 16);
    if (ec != std::errc() || end != text.data() + at + 6) return std::nullopt;
    return static_cast<char16_t>(unit);
}

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The line with each lone surrogate escape in its strings written \uFFFD and
// all else as it was; the JSON reader then takes it or refuses it as usual.
std::string MendLoneSurrogates(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    bool in_string = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') in_string = !in_string;
        if (!in_string || line[i] != '\\') {
            out += line[i];
            continue;
        }
        const auto unit = EscapedUnit(line, i);
        const auto next = EscapedUnit(line, i + 6);
        if (unit && IsHighSurrogate(*unit) && next && IsLowSurrogate(*next)) {
            out += line.substr(i, 12);
            i += 11;
        } else if (unit && IsSurrogate(*unit)) {
            out += "\\uFFFD";
            i += 5;
        } else {
            // Any other escape whole, so that an escaped quote ends no string.
            out += line.substr(i, 2);
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string JsonlSession::Answer(const std::string& line) {
    const json request = lone_ == LoneSurrogates::Mend
                             ? json::parse(MendLoneSurrogates(line), nullptr, /*allow_exceptions=*/false)
                             : json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (request.is_discarded()) return json{{"error", "not valid JSON"}}.dump();
    SessionState state{boxes_, settings_, banner_, draws_, std::nullopt};
    try {
        return jsonl::Answer(request, state).dump();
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
