// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/texts/worksheet_print.h"

#include <algorithm>
#include <cstddef>

#include "lab/cases/drawn_cases.h"
#include "lab/texts/explanation.h"
#include "lab/texts/lab_text.h"
#include "solver/start_texts.h"

namespace kvadrat::lab {
namespace {

std::u16string Counted(std::size_t n) {
    const std::string digits = std::to_string(n);
    return {digits.begin(), digits.end()};
}

// Ends every skipped line's notice, which no print holds.
constexpr std::u16string_view kBadCase = u"netiskne se";
constexpr std::u16string_view kGuess = u"Váš odhad před výpočtem";
// Each question names the computation it asks about, then what to write.
constexpr std::u16string_view kQuestion = u"Napište kořeny, jejich druh a kolik platných číslic bude správně.";
constexpr std::u16string_view kUnreadable = u"tlačítka čísla nepřečtou a takové případy jsou vynechány";

// Why a line is no case, after the line itself.
std::u16string LineProblemText(const WorksheetCase& read) {
    switch (read.problem) {
        case LineProblem::None: break;
        case LineProblem::Parts:
            return u"má " + Counted(read.parts) + (read.parts >= 2 && read.parts <= 4 ? u" části" : u" částí") +
                   u", případ je a; b; c nebo a; b; c; formát";
        case LineProblem::UnknownFormat: {
            std::u16string known;
            for (const std::u16string& name : WorksheetFormatNames()) known += (known.empty() ? u"" : u", ") + name;
            return u"formát \u201E" + read.bad_part + u"\u201C program nezná (zná " + known + u")";
        }
        case LineProblem::SeedNotNumber: return u"za seed: má stát celé číslo případu";
        case LineProblem::NoSuchCase: return u"případ s číslem " + read.bad_part + u" není";
    }
    return {};
}

// A case whose texts the buttons' reading refuses: the question about
// digits does not fit it.
bool Unreadable(const Comparison& comparison) {
    return !comparison.rows.empty() && comparison.rows[0].failure == FailureClass::ConvertError;
}

// The students' question: which computation, then what to write.
std::u16string Question(const Comparison& comparison) {
    if (Unreadable(comparison))
        return u"Co ukáže každé tlačítko? Napište, co se objeví v polích x1 a x2 nebo v hlášení.";
    if (comparison.format)
        return u"Co vypočte učebnicový vzorec ve formátu " + Ascii(Traits(*comparison.format).standard) + u"? " +
               std::u16string(kQuestion);
    return u"Co vypočte tlačítko 1 – " + std::u16string(ButtonCaption(1)) + u"? " + std::u16string(kQuestion);
}

std::vector<SheetField> Guesses(const Comparison& comparison) {
    constexpr int kWhyLines = 3;
    if (Unreadable(comparison))
        return {{u"Tlačítko 1:", {}}, {u"Tlačítko 2:", {}}, {u"Tlačítko 3:", {}}, {u"Proč:", {}, kWhyLines}};
    return {{u"x1 =", {}},
            {u"x2 =", {}},
            {u"Druh kořenů:", {}},
            {u"Počet správných číslic:", {}},
            {u"Proč:", {}, kWhyLines}};
}

// What a case says beside its coefficients: the trap a drawn case shows,
// the format, the drawn case's line.
std::u16string About(const LabCase& line, const WorksheetCase& read, bool trap, bool number) {
    std::u16string about = trap ? line.shows : std::u16string();
    if (line.format)
        about += (about.empty() ? u"počítáno" : u", počítáno") + std::u16string(u" ve formátu ") +
                 Ascii(Traits(*line.format).standard);
    if (read.trap && number) about += u" (" + read.line + u")";
    return about;
}

bool IsButton(Method method) {
    return method == Method::Button1 || method == Method::Button2 || method == Method::Button3;
}

// Buttons by their numbers: "Tlačítko 2", "Tlačítka 1 a 2", "Tlačítka 1, 2 a 3".
std::u16string ButtonsNamed(const std::vector<int>& numbers) {
    if (numbers.size() == 1) return u"Tlačítko " + Counted(static_cast<std::size_t>(numbers[0]));
    std::u16string text = u"Tlačítka ";
    for (std::size_t k = 0; k < numbers.size(); ++k)
        text += (k == 0                    ? u""
                 : k + 1 == numbers.size() ? u" a "
                                           : u", ") +
                Counted(static_cast<std::size_t>(numbers[k]));
    return text;
}

// Up to the first full stop and space before a word: a decimal point has a
// digit after it.
std::u16string FirstSentence(const std::u16string& text) {
    for (std::size_t at = text.find(u". "); at != std::u16string::npos; at = text.find(u". ", at + 1))
        if (at + 2 < text.size() && (text[at + 2] < u'0' || text[at + 2] > u'9')) return text.substr(0, at + 1);
    return text;
}

KeyCase KeyOf(const SheetCase& printed, std::u16string about, const TFormatSettings& settings) {
    const LabCase& line = printed.coefficients;
    KeyCase key{
        printed.heading, u"a = " + line.a + u"; b = " + line.b + u"; c = " + line.c, std::move(about), {}, {}, {}};
    std::vector<int> buttons;  // the buttons of the last row
    for (const RootsRow& row : printed.comparison.rows) {
        const std::vector<std::u16string> cells = ComparisonCells(row, settings);
        if (row.method == Method::Exact) {
            // The roots every row is measured against head the case.
            key.exact = cells[0] + u": " +
                        (cells[1] == u"\u2013" && cells[2] == u"\u2013"
                             ? cells[3]
                             : u"x1 = " + cells[1] + u"; x2 = " + cells[2] + u"; " + cells[3]);
            continue;
        }
        // The kind, and where it is not the exact one, that it is not.
        // Where a row failed, the step: what failed there its sentence says.
        std::u16string kind = cells[3].substr(0, cells[3].find_first_of(u":\n"));
        // A kind other than the exact one says so; a failure says it itself.
        if (cells[4] == u"ne" && row.kind != RootKind::Failure && row.kind != RootKind::InputError)
            kind += u" (jiný než přesně)";
        std::vector<std::u16string> shown{{}, cells[1], cells[2], std::move(kind), cells[5], cells[6]};
        if (IsButton(row.method) && !buttons.empty() &&
            std::equal(shown.begin() + 1, shown.end(), key.rows.back().begin() + 1)) {
            buttons.push_back(static_cast<int>(row.method) + 1);
            key.rows.back()[0] = ButtonsNamed(buttons);
            continue;
        }
        buttons.clear();
        if (IsButton(row.method)) {
            buttons.push_back(static_cast<int>(row.method) + 1);
            shown[0] = ButtonsNamed(buttons);
        } else {
            shown[0] = cells[0].substr(0, cells[0].find(u'\n'));
        }
        key.rows.push_back(std::move(shown));
    }
    // One sentence: how the worst of its rows went wrong, the trap the case shows.
    const auto worst = [&rows = printed.comparison.rows](const Explanation& said) {
        int least = 100;
        for (const std::size_t k : said.rows) {
            const RootsRow& row = rows[k];
            const bool wrong = row.kind == RootKind::Failure || (row.kind_judged && !row.kind_right);
            least = std::min({least, wrong ? -1 : row.x1_digits.value_or(-1), wrong ? -1 : row.x2_digits.value_or(-1)});
        }
        return least;
    };
    const std::vector<Explanation> explanations = Explanations(printed.comparison, settings);
    const Explanation* chosen = nullptr;
    for (const Explanation& said : explanations)
        if (said.topic == Topic::Rounding && (!chosen || worst(said) < worst(*chosen))) chosen = &said;
    if (chosen) key.said.push_back(FirstSentence(chosen->student));
    return key;
}

}  // namespace

std::vector<std::u16string> KeyColumns() {
    return {u"Postup", u"x1", u"x2", u"Druh kořenů", u"Správných číslic x1", u"Správných číslic x2"};
}

bool OnPrint(SheetPrint part, SheetPrint print) { return part == SheetPrint::Both || part == print; }

std::vector<std::pair<std::string, std::u16string>> WorksheetTexts() {
    return {
        {"worksheet", u"Pracovní list"},
        {"worksheet_cases",
         u"Případy pro pracovní list, jeden na řádek: a; b; c, nebo a; b; c; formát (například 1; 100; 1; binary16), "
         u"nebo seed:N pro vylosovaný případ"},
        {"worksheet_print", u"Vytisknout pracovní list pro žáky"},
        {"worksheet_print_key", u"Vytisknout klíč pro učitele"},
        // The key on screen only when the teacher asks: the class may be watching.
        {"worksheet_key_preview", u"Náhled klíče"},
        // The teacher's choices, SheetChoices' order.
        {"worksheet_trap_names", u"Na listu pro žáky jmenovat past vylosovaného případu"},
        {"worksheet_case_numbers", u"Na listu pro žáky uvést číslo vylosovaného případu"},
        {"worksheet_unreadable_cases", u"Zadat i případy, které tlačítka nepřečtou"},
        {"worksheet_key_pictures", u"Do klíče obrázky případů, každý na vlastní stránce"},
        {"worksheet_case", std::u16string(kWorksheetCase)},
        {"worksheet_guess", std::u16string(kGuess)},
        {"worksheet_question", std::u16string(kQuestion)},
        {"worksheet_bad_case", std::u16string(kBadCase)},
    };
}

Worksheet LayOutWorksheet(std::u16string_view text, const TFormatSettings& settings, std::optional<Format> current,
                          const SheetChoices& choices) {
    Worksheet sheet{u"Pracovní list",
                    u"Klíč pro učitele: výsledky programu, přesné kořeny a správné číslice",
                    u"Jméno, třída, datum: \u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026",
                    {},
                    {},
                    {},
                    {},
                    {}};
    for (auto& read : CompareWorksheet(text, settings, current)) {
        if (!read.coefficients) {
            sheet.skipped.push_back({read.line_number, read.line,
                                     u"Řádek " + Counted(read.line_number) + u": " + read.line + u" \u2013 " +
                                         LineProblemText(read) + u"; " + std::u16string(kBadCase)});
            continue;
        }
        if (!choices.unreadable_cases && Unreadable(*read.comparison)) {
            sheet.skipped.push_back({read.line_number, read.line,
                                     u"Řádek " + Counted(read.line_number) + u": " + read.line + u" \u2013 " +
                                         std::u16string(kUnreadable) + u"; " + std::u16string(kBadCase)});
            continue;
        }
        LabCase line = *read.coefficients;
        if (read.trap) line.shows = TrapLabel(*read.trap);
        SheetCase printed{std::u16string(kWorksheetCase) + u" " + Counted(sheet.cases.size() + 1),
                          read.line_number,
                          line,
                          std::move(*read.comparison),
                          {}};
        // A drawn case says what it shows and in which format; the students'
        // sheet only what the teacher leaves on it.
        const std::vector<SheetField> coefficients{{u"a =", line.a}, {u"b =", line.b}, {u"c =", line.c}};
        std::u16string about = About(line, read, true, true);
        std::u16string students = About(line, read, choices.trap_names, choices.case_numbers);
        if (about == students) {
            printed.parts.push_back({SheetPartKind::Coefficients, SheetPrint::Both, std::move(about), coefficients});
        } else {
            printed.parts.push_back(
                {SheetPartKind::Coefficients, SheetPrint::Students, std::move(students), coefficients});
            printed.parts.push_back({SheetPartKind::Coefficients, SheetPrint::Key, std::move(about), coefficients});
        }
        printed.parts.push_back({SheetPartKind::Question, SheetPrint::Students, Question(printed.comparison), {}});
        // Room for each guess of its own, several lines for why.
        printed.parts.push_back(
            {SheetPartKind::Guesses, SheetPrint::Students, std::u16string(kGuess), Guesses(printed.comparison)});
        if (choices.key_pictures) printed.parts.push_back({SheetPartKind::Picture, SheetPrint::Key, {}, {}});
        sheet.key.push_back(KeyOf(printed, About(line, read, true, true), settings));
        sheet.cases.push_back(std::move(printed));
    }
    sheet.key_columns = KeyColumns();
    if (!sheet.skipped.empty()) sheet.skipped_caption = u"Vynechané řádky (nejsou případem, netisknou se):";
    return sheet;
}

}  // namespace kvadrat::lab
