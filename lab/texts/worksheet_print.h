// SPDX-License-Identifier: GPL-3.0-or-later
// What each of a worksheet's two prints holds, the students' sheets and the
// teacher's key, in words: the cases cases/worksheet.h reads and compares,
// laid out. The page and the lab window only draw this layout.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lab/cases/golden_cases.h"
#include "lab/cases/worksheet.h"
#include "lab/compare/compare.h"
#include "solver/format_settings.h"

namespace kvadrat::lab {

// A case's heading, before its number.
inline constexpr std::u16string_view kWorksheetCase = u"Případ";

// The two prints. The students' sheet never holds a result of the program:
// a class guesses first and compares after.
enum class SheetPrint { Students, Key, Both };
// As the JSON lines name it.
constexpr std::string_view SheetPrintName(SheetPrint print) {
    switch (print) {
        case SheetPrint::Students: return "students";
        case SheetPrint::Key: return "key";
        case SheetPrint::Both: return "both";
    }
    return "";
}
bool OnPrint(SheetPrint part, SheetPrint print);

// What a part of a printed case is, in the order printed:
//  Coefficients  its fields "a =" and the coefficient's text;
//  Question      its text, asked of the class;
//  Guesses       its text a caption, its fields each a label with room to write;
//  Picture       the lab's picture of the case, on a page of its own after
//                the key's table.
enum class SheetPartKind { Coefficients, Question, Guesses, Picture };
// As the JSON lines name it.
constexpr std::string_view SheetPartKindName(SheetPartKind kind) {
    switch (kind) {
        case SheetPartKind::Coefficients: return "coefficients";
        case SheetPartKind::Question: return "question";
        case SheetPartKind::Guesses: return "guesses";
        case SheetPartKind::Picture: return "picture";
    }
    return "";
}
struct SheetField {
    std::u16string label, value;
    // The lines a student has to write a guess on.
    int lines = 1;
};
struct SheetPart {
    SheetPartKind kind;
    SheetPrint print;
    std::u16string text;
    std::vector<SheetField> fields;
};

// A case in the key's table: a heading row with its coefficients, what it
// shows and its exact roots, a row for each method that computes (buttons
// with the same answer share one: "Tlačítka 1, 2 a 3"), in KeyColumns'
// cells, then what is said of it. The whole group stays on one page.
struct KeyCase {
    std::u16string heading, coefficients, about, exact;
    std::vector<std::vector<std::u16string>> rows;
    std::vector<std::u16string> said;
};
// The key's columns: the method, the roots, their kind, the digits right.
std::vector<std::u16string> KeyColumns();

// One case as printed: whole on one page, several to a page where they fit.
struct SheetCase {
    std::u16string heading;
    std::size_t line_number = 0;
    LabCase coefficients;
    Comparison comparison;
    std::vector<SheetPart> parts;
};

// A line that is no case: listed on screen with its number, never printed.
struct SkippedLine {
    std::size_t line_number = 0;
    std::u16string line, text;
};

struct Worksheet {
    // Each print's title over its first case; the students' sheet also has
    // a line for name, class and date.
    std::u16string students_title, key_title, name_line;
    std::vector<SheetCase> cases;
    // The key: one table of every case, in the cases' order.
    std::vector<std::u16string> key_columns;
    std::vector<KeyCase> key;
    // The skipped lines under their caption, empty when there are none.
    std::u16string skipped_caption;
    std::vector<SkippedLine> skipped;
};

// What the teacher chooses before printing: whether the students' sheet
// names the trap a drawn case shows and its number, whether a case the
// buttons cannot read is asked of the class or left off both prints (the
// key always names both), and whether the key has the cases' pictures.
struct SheetChoices {
    bool trap_names = true;
    bool case_numbers = true;
    bool unreadable_cases = true;
    bool key_pictures = true;
};

// The teacher's text read and compared with settings (CompareWorksheet), a
// line without a format in current (none: the program's own), and laid out
// with settings' separator.
Worksheet LayOutWorksheet(std::u16string_view text, const TFormatSettings& settings,
                          std::optional<Format> current = std::nullopt, const SheetChoices& choices = {});

// The texts of the worksheet's controls and prints, for LabTexts.
std::vector<std::pair<std::string, std::u16string>> WorksheetTexts();

}  // namespace kvadrat::lab
