// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/lab_text.h"

#include <algorithm>
#include <cstddef>

#include "lab/exact.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

constexpr std::u16string_view kWorksheetCase = u"Případ";

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string Utf16(const std::string& text) { return Utf8ToUtf16(text).value_or(Ascii(text)); }

std::u16string DigitsText(const std::optional<int>& digits) {
    if (!digits) return u"\u2013";
    if (*digits >= kAllDigits) return u"všechny";
    return Ascii(std::to_string(*digits));
}

std::u16string KindText(const RootsRow& row) {
    switch (row.kind) {
        case RootKind::TwoReal: return u"dva různé reálné kořeny";
        case RootKind::Double: return u"jeden dvojnásobný kořen";
        case RootKind::ComplexPair: return u"dvojice komplexně sdružených kořenů";
        case RootKind::Linear: return u"lineární rovnice, jeden kořen";
        case RootKind::None: return u"žádný kořen";
        case RootKind::Every: return u"každé x je kořenem";
        case RootKind::InputError: return u"chyba v zadání";
        case RootKind::Failure: break;
    }
    return u"selhání " + Ascii(row.failure) + u": " + row.failure_message;
}

std::u16string MethodTitle(Method method) {
    switch (method) {
        case Method::Button1: return u"Button1";
        case Method::Button2: return u"Button2";
        case Method::Button3: return u"Button3";
        case Method::Stable: return u"Vzorec bez odečítání blízkých čísel: q = −(b + sgn b·√D)/2, x = q/a, c/q";
        case Method::Exact: return u"Přesné kořeny uložených koeficientů";
    }
    return {};
}

// A decimal in C notation ("-0.25") with the user's separator.
std::u16string WithSeparator(const std::string& c_number, const TFormatSettings& settings) {
    std::u16string out = Ascii(c_number);
    std::replace(out.begin(), out.end(), u'.', settings.DecimalSeparator);
    return out;
}

std::u16string Symbol(StepKind kind) {
    switch (kind) {
        case StepKind::Add: return u" + ";
        case StepKind::Subtract: return u" − ";
        case StepKind::Multiply: return u" × ";
        case StepKind::Divide: return u" ÷ ";
        default: break;
    }
    return {};
}

std::u16string Quoted(const std::u16string& text) { return u"„" + text + u"“"; }

// Columns padded to their widest cell, counted in UTF-16 units (the texts are
// Czech and mathematical, all in the basic plane). A row of one cell is a
// heading over the rows after it.
std::string Table(const std::vector<std::u16string>& columns, const std::vector<std::vector<std::u16string>>& rows) {
    std::vector<std::size_t> widths(columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k) widths[k] = columns[k].size();
    for (const auto& row : rows)
        if (row.size() > 1)
            for (std::size_t k = 0; k < row.size(); ++k) widths[k] = std::max(widths[k], row[k].size());
    std::string out;
    const auto line = [&](const std::vector<std::u16string>& cells) {
        std::u16string text;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            text += cells[k];
            if (k + 1 < cells.size()) text += std::u16string(widths[k] - cells[k].size() + 2, u' ');
        }
        out += Utf16ToUtf8(text) + "\n";
    };
    line(columns);
    for (const auto& row : rows) line(row);
    return out;
}

}  // namespace

std::vector<std::u16string> ComparisonColumns() {
    return {u"Postup", u"x1", u"x2", u"Druh kořenů", u"Druh správně", u"Správné číslice x1", u"Správné číslice x2"};
}

std::vector<std::u16string> TraceColumns() {
    return {u"Krok",
            u"Řádek kódu",
            u"Výraz",
            u"Operandy",
            u"Výsledek",
            u"80 bitů výsledku",
            u"Chyba zaokrouhlení (ulp)",
            u"Ztracené bity"};
}

std::vector<std::u16string> ComparisonCells(const RootsRow& row, const TFormatSettings&) {
    const bool measured = row.method != Method::Exact;
    return {MethodTitle(row.method),
            row.x1_text.empty() ? u"\u2013" : row.x1_text,
            row.x2_text.empty() ? u"\u2013" : row.x2_text,
            KindText(row),
            measured ? (row.kind_right ? u"ano" : u"ne") : u"\u2013",
            measured ? DigitsText(row.x1_digits) : u"\u2013",
            measured ? DigitsText(row.x2_digits) : u"\u2013"};
}

std::vector<std::u16string> TraceCells(const TraceStep& step, int number, const TFormatSettings& settings) {
    const auto decimal = [&settings](Extended value, Format format) { return DecimalText(value, format, settings); };
    std::u16string operands, result, image, error = u"\u2013", cancelled = u"\u2013";
    switch (step.kind) {
        case StepKind::Read:
        case StepKind::Write:
            operands = Ascii(step.target);
            result = Quoted(step.text);
            break;
        case StepKind::Message: result = Quoted(step.text); break;
        case StepKind::Convert: break;
        case StepKind::Sqrt: operands = u"√" + decimal(step.left, Format::Extended); break;
        case StepKind::Store: operands = decimal(step.left, Format::Extended) + u" → " + Ascii(step.target); break;
        default:
            operands = decimal(step.left, Format::Extended) + Symbol(step.kind) + decimal(step.right, Format::Extended);
            break;
    }
    if (IsOperation(step.kind)) {
        if (step.failure.empty()) {
            const Format format = step.kind == StepKind::Store ? Format::Double : Format::Extended;
            result = decimal(step.result, format);
            image = format == Format::Double ? Ascii(ToH64(ToDouble(step.result))) : Ascii(ToH80(step.result));
        }
        if (step.error_ulps)
            error = *step.error_ulps == "0" ? u"0 (přesně)" : WithSeparator(*step.error_ulps, settings);
        if (step.kind == StepKind::Add || step.kind == StepKind::Subtract)
            cancelled = Ascii(std::to_string(step.cancelled_bits)) + u" z 64";
    }
    if (!step.failure.empty()) result = u"selhání " + Ascii(step.failure);
    return {Ascii(std::to_string(number)),
            Utf16(step.code),
            Utf16(step.expression),
            operands,
            result,
            image,
            error,
            cancelled};
}

std::string ComparisonText(const Comparison& comparison, const TFormatSettings& settings) {
    std::vector<std::vector<std::u16string>> rows;
    for (const auto& row : comparison.rows) rows.push_back(ComparisonCells(row, settings));
    return Table(ComparisonColumns(), rows);
}

// The line of code heads the steps it took, so that the table stays narrow
// enough for a terminal.
std::string TraceText(const ClickTrace& trace, const TFormatSettings& settings) {
    constexpr std::size_t kCodeColumn = 1;
    std::vector<std::u16string> columns = TraceColumns();
    const std::u16string code_heading = columns[kCodeColumn];
    columns.erase(columns.begin() + kCodeColumn);
    std::vector<std::vector<std::u16string>> rows;
    std::u16string code;
    int number = 0;
    for (const auto& step : trace.steps) {
        std::vector<std::u16string> cells = TraceCells(step, ++number, settings);
        if (cells[kCodeColumn] != code) {
            code = cells[kCodeColumn];
            rows.push_back({code_heading + u": " + code});
        }
        // A step that is its whole line says so rather than repeat it.
        if (code == cells[kCodeColumn + 1] + u";") cells[kCodeColumn + 1] = u"(celý řádek)";
        cells.erase(cells.begin() + kCodeColumn);
        rows.push_back(std::move(cells));
    }
    return Table(columns, rows);
}

std::vector<std::pair<std::string, std::u16string>> LabTexts() {
    return {
        {"title", u"Laboratoř přesnosti: proč jsou číslice takové, jaké jsou"},
        {"intro",
         u"Porovnání postupů pro koeficienty z polí a, b, c. Každý krok výpočtu je ukázán přesně: "
         u"80bitové hodnoty, chyba zaokrouhlení v jednotkách posledního místa (ulp) a bity ztracené "
         u"odečtením blízkých čísel."},
        {"compare", u"Porovnat postupy"},
        {"comparison_caption", u"Porovnání postupů"},
        {"trace_caption", u"Průběh výpočtu krok za krokem"},
        {"show_trace", u"Ukázat kroky"},
        {"hide_trace", u"Skrýt kroky"},
        {"trace_hint", u"Kroky výpočtu mají řádky Button1, Button2 a Button3: vyberte jeden z nich v tabulce."},
        {"examples", u"Ukázkové případy"},
        {"worksheet", u"Pracovní list"},
        {"worksheet_cases", u"Případy pro pracovní list, jeden na řádek: a; b; c"},
        {"worksheet_print", u"Vytisknout pracovní list"},
        {"worksheet_case", std::u16string(kWorksheetCase)},
        {"worksheet_guess", u"Váš odhad před výpočtem"},
        {"worksheet_answers", u"Výsledky programu"},
        {"worksheet_bad_case", u"Řádek není trojice a; b; c"},
    };
}

std::vector<LabCase> GoldenCases() {
    return {{u"1", u"100000000", u"1"},
            {u"1", u"1E154", u"1"},
            {u"2971215073", u"-3672623806", u"1134903170"},
            {u"7778742049", u"-9615053952", u"2971215073"}};
}

std::vector<WorksheetCase> ReadWorksheet(std::u16string_view text) {
    const auto trimmed = [](std::u16string_view part) {
        const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\u00A0'; };
        while (!part.empty() && blank(part.front())) part.remove_prefix(1);
        while (!part.empty() && blank(part.back())) part.remove_suffix(1);
        return std::u16string(part);
    };
    std::vector<WorksheetCase> cases;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(u'\n'), text.size());
        const std::u16string line = trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty()) continue;
        WorksheetCase sheet{std::u16string(kWorksheetCase) + u" " + Ascii(std::to_string(cases.size() + 1)), line,
                            std::nullopt};
        std::vector<std::u16string> parts;
        for (std::u16string_view rest = line;;) {
            const std::size_t semicolon = rest.find(u';');
            parts.push_back(trimmed(rest.substr(0, semicolon)));
            if (semicolon == std::u16string_view::npos) break;
            rest.remove_prefix(semicolon + 1);
        }
        if (parts.size() == 3) sheet.coefficients = LabCase{parts[0], parts[1], parts[2]};
        cases.push_back(std::move(sheet));
    }
    return cases;
}

const char* MethodName(Method method) {
    switch (method) {
        case Method::Button1: return "button1";
        case Method::Button2: return "button2";
        case Method::Button3: return "button3";
        case Method::Stable: return "stable";
        case Method::Exact: return "exact";
    }
    return "";
}

const char* KindName(RootKind kind) {
    switch (kind) {
        case RootKind::TwoReal: return "two_real";
        case RootKind::Double: return "double";
        case RootKind::ComplexPair: return "complex_pair";
        case RootKind::Linear: return "linear";
        case RootKind::None: return "none";
        case RootKind::Every: return "every";
        case RootKind::InputError: return "input_error";
        case RootKind::Failure: return "failure";
    }
    return "";
}

}  // namespace kvadrat::lab
