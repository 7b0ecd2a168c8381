// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsonl/jsonl.h"

#include <charconv>
#include <cstring>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "lab/cases/drawn_cases.h"
#include "lab/cases/golden_cases.h"
#include "lab/compare/compare.h"
#include "lab/compare/precision_line.h"
#include "lab/compare/row_view.h"
#include "lab/numbers/number.h"
#include "lab/pictures/plot.h"
#include "lab/pictures/plot_request.h"
#include "lab/pictures/plot_svg.h"
#include "lab/pictures/precision_picture.h"
#include "lab/texts/lab_text.h"
#include "lab/texts/precision_text.h"
#include "lab/texts/worksheet_print.h"
#include "lab/trace/trace.h"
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

// The answers' machine names: "+", "store" …; "button1" …, "two_real" ….
const char* KindName(lab::StepKind kind) {
    switch (kind) {
        case lab::StepKind::Read: return "read";
        case lab::StepKind::Add: return "+";
        case lab::StepKind::Subtract: return "-";
        case lab::StepKind::Multiply: return "*";
        case lab::StepKind::Divide: return "/";
        case lab::StepKind::Sqrt: return "sqrt";
        case lab::StepKind::Store: return "store";
        case lab::StepKind::Write: return "write";
        case lab::StepKind::Message: return "message";
        case lab::StepKind::Convert: return "convert";
    }
    return "";
}

const char* MethodName(lab::Method method) {
    switch (method) {
        case lab::Method::Button1: return "button1";
        case lab::Method::Button2: return "button2";
        case lab::Method::Button3: return "button3";
        case lab::Method::Stable: return "stable";
        case lab::Method::Exact: return "exact";
        case lab::Method::Textbook: return "textbook";
    }
    return "";
}

const char* KindName(lab::RootKind kind) {
    switch (kind) {
        case lab::RootKind::TwoReal: return "two_real";
        case lab::RootKind::Double: return "double";
        case lab::RootKind::ComplexPair: return "complex_pair";
        case lab::RootKind::Linear: return "linear";
        case lab::RootKind::None: return "none";
        case lab::RootKind::Every: return "every";
        case lab::RootKind::InputError: return "input_error";
        case lab::RootKind::Failure: return "failure";
    }
    return "";
}

// A failure's name, null for none.
json FailureName(FailureClass failure) {
    return failure == FailureClass::None ? json(nullptr) : json(FailureClassName(failure));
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
    if (it == request.end() || !it->is_number_integer() || it->get<std::int64_t>() < 1 || it->get<std::int64_t>() > 3)
        throw BadRequest("\"procedure\" must be 1, 2 or 3");
    return it->get<int>();
}

// The procedures read the process-wide settings, as the window's do; a click
// runs with the session's and leaves the process-wide ones as they were. The
// lab takes the session's as an argument.
using SettingsInstalled = FormatSettingsInstalled;

json Texts(const std::vector<std::u16string>& texts) {
    json out = json::array();
    for (const auto& text : texts) out.push_back(Utf16ToUtf8(text));
    return out;
}

// A table's headings and, one flag per column, which it shows only on request.
json Columns(const std::vector<lab::LabColumn>& columns, const char* headings, const char* on_request) {
    json flags = json::array();
    for (const auto& column : columns) flags.push_back(column.on_request);
    return {{headings, Texts(lab::Headings(columns))}, {on_request, std::move(flags)}};
}

json TraceAnswer(const lab::ClickTrace& trace, const TFormatSettings& settings) {
    json steps = json::array();
    int number = 0;
    for (const auto& step : trace.steps) {
        json out = {{"kind", KindName(step.kind)}, {"code", step.code}, {"expression", step.expression}};
        if (step.box && step.kind != lab::StepKind::Convert) out["target"] = lab::BoxName(*step.box);
        if (step.variable) out["target"] = lab::VariableName(*step.variable);
        if (step.kind == lab::StepKind::Read || step.kind == lab::StepKind::Write ||
            step.kind == lab::StepKind::Message)
            out["text"] = Utf16ToUtf8(step.text);
        if (lab::IsOperation(step.kind)) {
            out["left"] = ToH80(step.left);
            if (step.kind != lab::StepKind::Sqrt && step.kind != lab::StepKind::Store) out["right"] = ToH80(step.right);
            out["result"] = ToH80(step.result);
            out["error_ulps"] = step.error_ulps ? json(lab::UlpErrorText(*step.error_ulps)) : json(nullptr);
            out["cancelled_bits"] = step.cancelled_bits;
        }
        out["failure"] = FailureName(step.failure);
        out["cells"] = Texts(lab::TraceCells(step, ++number, settings));
        steps.push_back(std::move(out));
    }
    json answer = Columns(lab::TraceColumns(), "columns", "on_request");
    answer["steps"] = std::move(steps);
    return answer;
}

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
        failure = Failure(e);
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

// A root's parts as images: the program's as extended ones, a format's row's
// in that format's bits.
json RootImages(const std::optional<lab::Root>& root, const lab::RootsRow& row) {
    if (!root) return nullptr;
    if (row.in_format)
        return {{"real", lab::ImageText(root->real, row.format)},
                {"imaginary", lab::ImageText(root->imaginary, row.format)}};
    return {{"real", ToH80(root->real.ToExtended())}, {"imaginary", ToH80(root->imaginary.ToExtended())}};
}

// A format as the lab's choice of it shows it.
json FormatAnswer(lab::Format format) {
    const lab::FormatTraits& traits = lab::Traits(format);
    return {{"name", traits.name},
            {"standard", traits.standard},
            {"label", Utf16ToUtf8(lab::FormatLabel(format))},
            {"bits", traits.bits},
            {"precision", traits.precision},
            {"all_digits", lab::AllDigits(format)},
            {"emin", traits.emin},
            {"emax", traits.emax}};
}

json Digits(const std::optional<int>& digits) { return digits ? json(*digits) : json(nullptr); }

const char* HarmName(lab::Harm harm) {
    switch (harm) {
        case lab::Harm::Digits: return "digits";
        case lab::Harm::Kind: return "kind";
        case lab::Harm::Failure: return "failure";
    }
    return "";
}

json StepReference(const std::optional<int>& step, const std::string& expression) {
    if (!step) return nullptr;
    return {{"step", *step}, {"expression", expression}};
}

// The diagnosis's sentence and the facts it reads out; null for a row that
// is right.
json DiagnosisAnswer(const std::optional<lab::Diagnosis>& diagnosis, const TFormatSettings& settings) {
    if (!diagnosis) return nullptr;
    const lab::Diagnosis& d = *diagnosis;
    json cause = StepReference(d.cause_step, d.cause_expression);
    if (d.cause_step) cause["error_ulps"] = d.cause_error ? json(lab::UlpErrorText(*d.cause_error)) : json(nullptr);
    json magnifier = StepReference(d.magnifier_step, d.magnifier_expression);
    if (d.magnifier_step) magnifier["cancelled_bits"] = d.magnifier_cancelled_bits;
    json shares = json::array();
    for (const auto& share : d.shares)
        shares.push_back({{"step", share.step}, {"expression", share.expression}, {"percent", share.percent}});
    return {{"sentence", Utf16ToUtf8(lab::DiagnosisSentence(d, settings))},
            {"harm", HarmName(d.harm)},
            {"root", d.harm == lab::Harm::Digits ? json(d.first_root ? "x1" : "x2") : json(nullptr)},
            {"traced", d.traced},
            {"cause", std::move(cause)},
            {"magnifier", std::move(magnifier)},
            {"shares", std::move(shares)},
            {"failed", StepReference(d.failed_step, d.failed_expression)}};
}

// The steps of a row's trace that its diagnosis names, each with its marks'
// names and the keys of their words among the lab's texts.
json MarkedAnswer(const lab::RootsRow& row) {
    json marked = json::array();
    for (const lab::MarkedStep& step : lab::MarkedSteps(row)) {
        json marks = json::array();
        for (const lab::StepMark mark : step.marks)
            marks.push_back({{"name", lab::StepMarkName(mark)}, {"key", lab::StepMarkTextKey(mark)}});
        marked.push_back({{"step", step.step}, {"marks", std::move(marks)}});
    }
    return marked;
}

// Every way of solving the equation side by side; the session's boxes and
// working values stay as they were.
// The comparison's table: its columns and each row's answer and cells.
json ComparisonAnswer(const lab::Comparison& comparison, const TFormatSettings& settings) {
    json rows = json::array();
    for (const auto& row : comparison.rows) {
        const auto roots = lab::RootTexts(row, settings);
        rows.push_back({{"method", MethodName(row.method)},
                        {"kind", KindName(row.kind)},
                        {"x1", Utf16ToUtf8(roots[0])},
                        {"x2", Utf16ToUtf8(roots[1])},
                        {"x1_value", RootImages(row.x1, row)},
                        {"x2_value", RootImages(row.x2, row)},
                        {"failure", FailureName(row.failure)},
                        {"kind_right", row.kind_right},
                        {"kind_judged", row.kind_judged},
                        {"x1_digits", Digits(row.x1_digits)},
                        {"x2_digits", Digits(row.x2_digits)},
                        {"cells", Texts(lab::ComparisonCells(row, settings))},
                        {"diagnosis", DiagnosisAnswer(row.diagnosis, settings)},
                        {"picture_procedure", lab::PictureProcedure(row.method)}});
        if (row.trace) {
            json& trace = rows.back()["trace"] = TraceAnswer(*row.trace, settings);
            trace["marked"] = MarkedAnswer(row);
        }
    }
    json answer = Columns(lab::ComparisonColumns(), "columns", "on_request");
    answer["rows"] = std::move(rows);
    if (comparison.format) {
        json format = FormatAnswer(*comparison.format);
        json coefficients = json::array();
        for (std::size_t k = 0; k < comparison.coefficients.size(); ++k)
            coefficients.push_back(
                {{"value", Utf16ToUtf8(lab::FormatValueText(comparison.coefficients[k], *comparison.format, settings))},
                 {"image", lab::ImageText(comparison.coefficients[k], *comparison.format)},
                 {"error",
                  Utf16ToUtf8(lab::CoefficientErrorText(comparison.coefficient_errors[k], comparison.coefficients[k],
                                                        *comparison.format, settings))}});
        format["coefficients"] = std::move(coefficients);
        format["coefficients_line"] = Utf16ToUtf8(lab::FormatCoefficientsLine(comparison, settings));
        answer["format"] = std::move(format);
    }
    return answer;
}

json CompareAnswer(const std::u16string& a, const std::u16string& b, const std::u16string& c, bool traces,
                   std::optional<lab::Format> format, const TFormatSettings& settings) {
    return ComparisonAnswer(lab::CompareFormulas(a, b, c, settings, traces, format), settings);
}

constexpr const char* kFormatRefused = "\"format\" must be one of half, bfloat16, single, double, extended, quad";

// The lab's format, where a request names one.
std::optional<lab::Format> FormatField(const json& request) {
    if (!request.contains("format")) return std::nullopt;
    const json& field = request.at("format");
    if (field.is_string())
        if (const auto format = lab::FormatNamed(field.get<std::string>())) return format;
    throw BadRequest(kFormatRefused);
}

// A worksheet part's kind and print by name, in their enums' order.
const char* PartName(lab::SheetPartKind kind) {
    static constexpr const char* kNames[] = {"coefficients", "question", "guesses", "answers", "diagnoses", "picture"};
    return kNames[static_cast<std::size_t>(kind)];
}

const char* PrintName(lab::SheetPrint print) {
    static constexpr const char* kNames[] = {"students", "key", "both"};
    return kNames[static_cast<std::size_t>(print)];
}

// The worksheet's layout: each printed case with its parts, each part on the
// prints it names; the answers' table is the case's comparison.
json WorksheetAnswer(const std::u16string& text, const TFormatSettings& settings) {
    const lab::Worksheet sheet = lab::LayOutWorksheet(text, settings);
    json cases = json::array();
    for (const auto& printed : sheet.cases) {
        json parts = json::array();
        for (const auto& part : printed.parts) {
            json fields = json::array();
            for (const auto& field : part.fields)
                fields.push_back({{"label", Utf16ToUtf8(field.label)}, {"value", Utf16ToUtf8(field.value)}});
            parts.push_back({{"kind", PartName(part.kind)},
                             {"print", PrintName(part.print)},
                             {"text", Utf16ToUtf8(part.text)},
                             {"fields", std::move(fields)}});
        }
        const lab::LabCase& line = printed.coefficients;
        json block = {{"heading", Utf16ToUtf8(printed.heading)},
                      {"line_number", printed.line_number},
                      {"a", Utf16ToUtf8(line.a)},
                      {"b", Utf16ToUtf8(line.b)},
                      {"c", Utf16ToUtf8(line.c)},
                      {"parts", std::move(parts)}};
        block.update(ComparisonAnswer(printed.comparison, settings));
        cases.push_back(std::move(block));
    }
    json skipped = json::array();
    for (const auto& line : sheet.skipped)
        skipped.push_back(
            {{"line_number", line.line_number}, {"line", Utf16ToUtf8(line.line)}, {"text", Utf16ToUtf8(line.text)}});
    return {{"students_title", Utf16ToUtf8(sheet.students_title)},
            {"key_title", Utf16ToUtf8(sheet.key_title)},
            {"name_line", Utf16ToUtf8(sheet.name_line)},
            {"cases", std::move(cases)},
            {"skipped_caption", Utf16ToUtf8(sheet.skipped_caption)},
            {"skipped", std::move(skipped)}};
}

const char* PanelName(lab::PanelKind kind) {
    switch (kind) {
        case lab::PanelKind::Overview: return "overview";
        case lab::PanelKind::RootZoom: return "root_zoom";
        case lab::PanelKind::VertexZoom: return "vertex_zoom";
    }
    return "";
}

json PanelAnswer(const lab::PlotPanel& panel) {
    json marks = json::array();
    for (const auto& mark : panel.marks)
        marks.push_back({{"method", MethodName(mark.method)}, {"root", mark.root}, {"value", ToH80(mark.value)}});
    json arrows = json::array();
    for (const auto& arrow : panel.arrows) {
        json methods = json::array();
        for (const lab::Method method : arrow.methods) methods.push_back(MethodName(method));
        arrows.push_back({{"methods", std::move(methods)},
                          {"root", arrow.root},
                          {"value", ToH80(arrow.value)},
                          {"side", arrow.left ? "left" : "right"},
                          {"orders", arrow.orders}});
    }
    return {{"kind", PanelName(panel.kind)},
            {"root", panel.root == 0 ? json(nullptr) : json(panel.root)},
            {"heading", Utf16ToUtf8(panel.heading)},
            {"x_min", ToH80(panel.x_min)},
            {"x_max", ToH80(panel.x_max)},
            {"y_min", ToH80(panel.y_min)},
            {"y_max", ToH80(panel.y_max)},
            {"marks", std::move(marks)},
            {"vertex", panel.vertex ? json(ToH80(panel.vertex->value)) : json(nullptr)},
            {"arrows", std::move(arrows)},
            {"notes", Texts(panel.notes)}};
}

// The picture as the page and the window draw it, and what it maps: each
// panel's ranges and each mark's value, as images.
json PlotAnswer(const std::u16string& a, const std::u16string& b, const std::u16string& c, int procedure,
                std::optional<lab::Format> format, const TFormatSettings& settings) {
    const lab::Plot plot = lab::PlotTyped(a, b, c, procedure, settings, format).plot;
    json panels = json::array();
    for (const auto& panel : plot.panels) panels.push_back(PanelAnswer(panel));
    const auto image = [](const std::optional<Extended>& x) { return x ? json(ToH80(*x)) : json(nullptr); };
    return {{"svg", lab::PlotSvg(plot)},
            {"no_plot", plot.no_plot ? json(Utf16ToUtf8(*plot.no_plot)) : json(nullptr)},
            {"kind", plot.no_plot ? json(nullptr) : json(KindName(plot.kind))},
            {"vertex_x", image(plot.vertex_x)},
            {"vertex_y", image(plot.vertex_y)},
            {"panels", std::move(panels)}};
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

// A field that may be left out, meaning false.
bool BooleanField(const json& request, const char* name) {
    const auto it = request.find(name);
    if (it == request.end()) return false;
    if (!it->is_boolean()) throw BadRequest(std::string("\"") + name + "\" must be true or false");
    return it->get<bool>();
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

// A draw's trap, format and seed, if it names one; checked before the draw
// changes anything.
struct DrawRequest {
    lab::Trap trap;
    lab::Format format;
    std::optional<std::uint64_t> seed;
};

DrawRequest DrawRequestOf(const json& request) {
    // A case's number names its trap, format and seed at once.
    if (const auto number_it = request.find("number"); number_it != request.end()) {
        for (const char* other : {"trap", "format", "seed"})
            if (request.contains(other)) throw BadRequest(std::string("\"number\" goes without \"") + other + "\"");
        if (!number_it->is_number_unsigned() || number_it->get<std::uint64_t>() > lab::kLargestCaseNumber)
            throw BadRequest("\"number\" must be an integer from 0 to 9007199254740991");
        const auto drawn = lab::DrawNumbered(number_it->get<std::uint64_t>());
        return {drawn->trap, drawn->format, drawn->seed};
    }
    const auto trap_it = request.find("trap");
    const auto trap = trap_it != request.end() && trap_it->is_string()
                          ? lab::TrapNamed(trap_it->get_ref<const std::string&>())
                          : std::nullopt;
    if (!trap)
        throw BadRequest("\"trap\" must be one of cancellation, discriminant_sign, overflow, underflow, double_root");
    const auto format = FormatField(request);
    if (!format) throw BadRequest(kFormatRefused);
    // So that the case's number stays one the page's numbers carry exactly.
    constexpr std::uint64_t kLargestSeed = lab::kLargestSeed;
    const auto seed_it = request.find("seed");
    if (seed_it == request.end()) return {*trap, *format, std::nullopt};
    if (!seed_it->is_number_unsigned() || seed_it->get<std::uint64_t>() > kLargestSeed)
        throw BadRequest("\"seed\" must be an integer from 0 to " + std::to_string(kLargestSeed));
    return {*trap, *format, seed_it->get<std::uint64_t>()};
}

// Coefficients drawn to show a trap in a format. Without a seed the
// session's count of such draws picks one, and the answer says so.
json DrawAnswer(const DrawRequest& request, std::uint64_t& draws, const TFormatSettings& settings) {
    const std::uint64_t seed = request.seed ? *request.seed : lab::SessionSeed(draws++);
    const lab::DrawnCase drawn = lab::Draw(request.trap, request.format, seed);
    const auto typed = lab::TypedTexts(drawn, settings);
    return {{"a", Utf16ToUtf8(typed[0])},
            {"b", Utf16ToUtf8(typed[1])},
            {"c", Utf16ToUtf8(typed[2])},
            {"trap", lab::TrapName(drawn.trap)},
            {"format", lab::Traits(drawn.format).name},
            {"seed", drawn.seed},
            {"seed_picked", !request.seed},
            {"number", lab::CaseNumber(drawn.trap, drawn.format, drawn.seed)},
            {"number_text", Utf16ToUtf8(lab::CaseNumberText(lab::CaseNumber(drawn.trap, drawn.format, drawn.seed)))},
            {"label", Utf16ToUtf8(lab::TrapLabel(drawn.trap))}};
}

json TrapsAnswer() {
    json traps = json::array();
    for (const lab::Trap trap : lab::AllTraps())
        traps.push_back({{"name", lab::TrapName(trap)}, {"label", Utf16ToUtf8(lab::TrapLabel(trap))}});
    return {{"traps", std::move(traps)}};
}

json Answer(const json& request, BoxModel& boxes, TFormatSettings& settings, Banner& banner, std::uint64_t& draws) {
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
    // What a locale reports as its separator, null for none (the page sends
    // its browser's), taken as the window takes its locale's.
    if (const auto it = request.find("locale_separator"); it != request.end()) {
        if (separator) throw BadRequest("\"separator\" and \"locale_separator\" exclude each other");
        if (!it->is_null() && !it->is_string()) throw BadRequest("\"locale_separator\" must be a string or null");
        std::optional<std::u16string> reported;
        if (it->is_string()) reported = TextField(request, "locale_separator");
        separator = LocaleDecimalSeparator(reported);
    }
    const auto apply_separator = [&separator, &settings] {
        if (separator) settings.DecimalSeparator = *separator;
    };

    if (op == "click") {
        const int procedure = ProcedureField(request);
        const bool show_code = BooleanField(request, "show_code");
        const bool trace = BooleanField(request, "trace");
        // A box left out keeps the text it has. The roots' boxes may be typed
        // into too, as in the window, where a failed click leaves them be.
        std::vector<std::pair<Box, std::u16string>> typed;
        for (const auto& [name, box] :
             {std::pair{"a", Box::Edit1}, std::pair{"b", Box::Edit2}, std::pair{"c", Box::Edit3},
              std::pair{"x1", Box::Edit4}, std::pair{"x2", Box::Edit5}}) {
            if (request.contains(name)) typed.emplace_back(box, TextField(request, name));
        }
        apply_separator();
        for (const auto& [box, text] : typed) boxes.SetText(box, text);
        return ClickAnswer(procedure, show_code, trace, boxes, settings);
    }
    if (op == "compare" || op == "plot") {
        // A coefficient left out is the one in its box.
        std::u16string texts[3];
        const char* names[] = {"a", "b", "c"};
        for (int k = 0; k < 3; ++k)
            texts[k] = request.contains(names[k]) ? TextField(request, names[k]) : boxes.Text(static_cast<Box>(k));
        if (op == "plot") {
            // Whose reading of the coefficients; the comparison's by default.
            const int procedure = request.contains("procedure") ? ProcedureField(request) : 1;
            const auto format = FormatField(request);
            apply_separator();
            return PlotAnswer(texts[0], texts[1], texts[2], procedure, format, settings);
        }
        const bool traces = BooleanField(request, "trace");
        const auto format = FormatField(request);
        apply_separator();
        return CompareAnswer(texts[0], texts[1], texts[2], traces, format, settings);
    }
    if (op == "precision") {
        std::u16string texts[3];
        const char* names[] = {"a", "b", "c"};
        for (int k = 0; k < 3; ++k)
            texts[k] = request.contains(names[k]) ? TextField(request, names[k]) : boxes.Text(static_cast<Box>(k));
        apply_separator();
        const auto line = lab::PrecisionLine(texts[0], texts[1], texts[2], settings);
        json rows = json::array();
        for (const auto& point : line)
            rows.push_back({{"format", lab::Traits(point.format).name},
                            {"textbook",
                             {{"x1_digits", Digits(point.textbook.x1_digits)},
                              {"x2_digits", Digits(point.textbook.x2_digits)},
                              {"failure", FailureName(point.textbook.failure)}}},
                            {"stable",
                             {{"x1_digits", Digits(point.stable.x1_digits)},
                              {"x2_digits", Digits(point.stable.x2_digits)},
                              {"failure", FailureName(point.stable.failure)}}},
                            {"cells", Texts(lab::PrecisionCells(point))}});
        return {
            {"columns", Texts(lab::PrecisionHeadings())}, {"rows", std::move(rows)}, {"svg", lab::PrecisionSvg(line)}};
    }
    if (op == "formats") {
        json formats = json::array();
        for (const lab::Format format : lab::AllFormats()) formats.push_back(FormatAnswer(format));
        return {{"formats", std::move(formats)},
                {"program_draws", lab::Traits(lab::FormatDrawnFor(std::nullopt)).name}};
    }
    if (op == "draw") {
        const DrawRequest drawn = DrawRequestOf(request);
        apply_separator();
        return DrawAnswer(drawn, draws, settings);
    }
    if (op == "traps") return TrapsAnswer();
    if (op == "worksheet") {
        const std::u16string text = TextField(request, "text");
        apply_separator();
        return WorksheetAnswer(text, settings);
    }
    if (op == "lab_texts") {
        json texts = json::object();
        for (const auto& [key, text] : lab::LabTexts()) texts[key] = Utf16ToUtf8(text);
        json cases = json::array();
        for (const auto& example : lab::GoldenCases())
            cases.push_back({{"a", Utf16ToUtf8(example.a)},
                             {"b", Utf16ToUtf8(example.b)},
                             {"c", Utf16ToUtf8(example.c)},
                             {"label", Utf16ToUtf8(lab::ExampleLabel(example))},
                             {"shows", Utf16ToUtf8(example.shows)}});
        json answer = {{"texts", std::move(texts)}, {"examples", std::move(cases)}};
        answer.update(Columns(lab::ComparisonColumns(), "comparison_columns", "comparison_on_request"));
        answer.update(Columns(lab::TraceColumns(), "trace_columns", "trace_on_request"));
        return answer;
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
    try {
        return jsonl::Answer(request, boxes_, settings_, banner_, draws_).dump();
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
