// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/cases/worksheet.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "lab/cases/drawn_cases.h"
#include "lab/texts/lab_text.h"
#include "solver/format_settings.h"

namespace kvadrat::lab {
namespace {

std::u16string Counted(std::size_t n) {
    const std::string digits = std::to_string(n);
    return {digits.begin(), digits.end()};
}

std::u16string Trimmed(std::u16string_view part) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\u00A0'; };
    while (!part.empty() && blank(part.front())) part.remove_prefix(1);
    while (!part.empty() && blank(part.back())) part.remove_suffix(1);
    return std::u16string(part);
}

// A drawn case, "seed:N" with the number the lab showed beside it: its
// coefficients, written with the separator of the sheet's reading.
std::optional<LabCase> ReadSeeded(std::u16string_view line) {
    constexpr std::u16string_view kSeed = u"seed:";
    if (line.size() <= kSeed.size()) return std::nullopt;
    for (std::size_t k = 0; k < kSeed.size(); ++k)
        if ((line[k] | 0x20) != kSeed[k]) return std::nullopt;
    const std::u16string digits = Trimmed(line.substr(kSeed.size()));
    if (digits.empty() || digits.size() > 16) return std::nullopt;
    std::uint64_t number = 0;
    for (const char16_t digit : digits) {
        if (digit < u'0' || digit > u'9') return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(digit - u'0');
    }
    const auto drawn = DrawNumbered(number);
    if (!drawn) return std::nullopt;
    return LabCase{drawn->texts[0], drawn->texts[1], drawn->texts[2], TrapLabel(drawn->trap), drawn->format};
}

// A line's case: three parts "a; b; c", or a drawn case's number.
std::optional<LabCase> ReadCase(std::u16string_view line) {
    if (const auto seeded = ReadSeeded(line)) return seeded;
    std::vector<std::u16string> parts;
    for (std::u16string_view rest = line;;) {
        const std::size_t semicolon = rest.find(u';');
        parts.push_back(Trimmed(rest.substr(0, semicolon)));
        if (semicolon == std::u16string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
    }
    if (parts.size() != 3) return std::nullopt;
    return LabCase{parts[0], parts[1], parts[2]};
}

constexpr std::u16string_view kBadCase = u"není trojice a; b; c";
constexpr std::u16string_view kGuess = u"Váš odhad před výpočtem";
constexpr std::u16string_view kAnswers = u"Výsledky programu";
constexpr std::u16string_view kQuestion = u"Jaké kořeny a kolik správných číslic čekáte? Proč?";

}  // namespace

bool OnPrint(SheetPrint part, SheetPrint print) { return part == SheetPrint::Both || part == print; }

std::vector<WorksheetCase> ReadWorksheet(std::u16string_view text) {
    std::vector<WorksheetCase> cases;
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t end = std::min(text.find(u'\n'), text.size());
        std::u16string line = Trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty()) continue;
        std::optional<LabCase> coefficients = ReadCase(line);
        cases.push_back({number, std::move(line), std::move(coefficients)});
    }
    return cases;
}

std::vector<std::pair<std::string, std::u16string>> WorksheetTexts() {
    return {
        {"worksheet", u"Pracovní list"},
        {"worksheet_cases", u"Případy pro pracovní list, jeden na řádek: a; b; c, nebo seed:N pro vylosovaný případ"},
        {"worksheet_print", u"Vytisknout pracovní list pro žáky"},
        {"worksheet_print_key", u"Vytisknout klíč pro učitele"},
        {"worksheet_case", std::u16string(kWorksheetCase)},
        {"worksheet_guess", std::u16string(kGuess)},
        {"worksheet_answers", std::u16string(kAnswers)},
        {"worksheet_question", std::u16string(kQuestion)},
        {"worksheet_bad_case", std::u16string(kBadCase)},
    };
}

Worksheet LayOutWorksheet(std::u16string_view text) {
    Worksheet sheet{u"Pracovní list",
                    u"Klíč pro učitele: výsledky programu, přesné kořeny a správné číslice",
                    u"Jméno, třída, datum: \u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026",
                    {},
                    {},
                    {}};
    for (auto& read : ReadWorksheet(text)) {
        if (!read.coefficients) {
            sheet.skipped.push_back({read.line_number, read.line,
                                     u"Řádek " + Counted(read.line_number) + u": " + read.line + u" \u2013 " +
                                         std::u16string(kBadCase) + u", netiskne se"});
            continue;
        }
        const LabCase& line = *read.coefficients;
        SheetCase printed{std::u16string(kWorksheetCase) + u" " + Counted(sheet.cases.size() + 1),
                          read.line_number,
                          line,
                          CompareFormulas(line.a, line.b, line.c, false, line.format),
                          {}};
        // A drawn case says what it shows and in which format, on both prints.
        std::u16string about;
        if (line.format)
            about = line.shows + u", počítáno ve formátu " + Ascii(Traits(*line.format).standard) + u" (" + read.line +
                    u")";
        printed.parts.push_back({SheetPartKind::Coefficients,
                                 SheetPrint::Both,
                                 std::move(about),
                                 {{u"a =", line.a}, {u"b =", line.b}, {u"c =", line.c}}});
        printed.parts.push_back({SheetPartKind::Question, SheetPrint::Students, std::u16string(kQuestion), {}});
        // Room for each guess of its own: a root to a line, the kind, the digits, why.
        printed.parts.push_back(
            {SheetPartKind::Guesses,
             SheetPrint::Students,
             std::u16string(kGuess),
             {{u"x1 =", {}}, {u"x2 =", {}}, {u"Druh kořenů:", {}}, {u"Počet správných číslic:", {}}, {u"Proč:", {}}}});
        printed.parts.push_back(
            {SheetPartKind::Answers, SheetPrint::Key, std::u16string(kAnswers) + u" a přesné kořeny", {}});
        std::vector<SheetField> said;
        for (const auto& row : printed.comparison.rows)
            if (row.diagnosis && !row.diagnosis->sentence.empty())
                said.push_back({ComparisonCells(row, CurrentFormatSettings)[0], row.diagnosis->sentence});
        if (!said.empty()) printed.parts.push_back({SheetPartKind::Diagnoses, SheetPrint::Key, {}, std::move(said)});
        printed.parts.push_back({SheetPartKind::Picture, SheetPrint::Key, {}, {}});
        sheet.cases.push_back(std::move(printed));
    }
    if (!sheet.skipped.empty()) sheet.skipped_caption = u"Vynechané řádky (nejsou případem, netisknou se):";
    return sheet;
}

}  // namespace kvadrat::lab
