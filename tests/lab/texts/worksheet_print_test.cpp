// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/texts/worksheet_print.h"

#include <gtest/gtest.h>

#include "lab/cases/drawn_cases.h"
#include "lab/texts/explanation.h"
#include "lab/texts/lab_text.h"
#include "solver/format_settings.h"
#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

std::string U8(std::u16string_view text) { return Utf16ToUtf8(text); }

// The cases numbered among themselves, the bad lines kept apart with their
// numbers; the students' parts are the coefficients, the question and room
// for the guesses, the key's the case's picture (its table is the sheet's).
TEST(WorksheetTest, LayOutWorksheet) {
    const Worksheet sheet = LayOutWorksheet(u"1; -3; 2\n\n1;2\n4; 0; 1\nnot a case\n", CurrentFormatSettings);
    ASSERT_EQ(sheet.cases.size(), 2u);
    EXPECT_EQ(U8(sheet.cases[0].heading), "Případ 1");
    EXPECT_EQ(U8(sheet.cases[1].heading), "Případ 2");
    EXPECT_EQ(sheet.cases[1].line_number, 4u);
    ASSERT_EQ(sheet.skipped.size(), 2u);
    EXPECT_EQ(sheet.skipped[0].line_number, 3u);
    EXPECT_EQ(U8(sheet.skipped[0].text),
              "Řádek 3: 1;2 \u2013 má 2 části, případ je a; b; c nebo a; b; c; formát; netiskne se");
    EXPECT_EQ(sheet.skipped[1].line_number, 5u);
    EXPECT_FALSE(sheet.skipped_caption.empty());
    EXPECT_TRUE(LayOutWorksheet(u"1; 2; 1", CurrentFormatSettings).skipped_caption.empty());
    EXPECT_EQ(U8(sheet.name_line).rfind("Jméno, třída, datum: ", 0), 0u);
    const struct {
        SheetPartKind kind;
        SheetPrint print;
    } order[] = {{SheetPartKind::Coefficients, SheetPrint::Both},
                 {SheetPartKind::Question, SheetPrint::Students},
                 {SheetPartKind::Guesses, SheetPrint::Students},
                 {SheetPartKind::Picture, SheetPrint::Key}};
    for (const SheetCase& printed : sheet.cases) {
        SCOPED_TRACE(U8(printed.heading));
        ASSERT_EQ(printed.comparison.rows.size(), 5u);
        std::size_t k = 0;
        for (const SheetPart& part : printed.parts) {
            while (k < std::size(order) && order[k].kind != part.kind) ++k;
            ASSERT_LT(k, std::size(order)) << static_cast<int>(part.kind);
            EXPECT_EQ(part.print, order[k].print);
        }
    }
    const auto& guesses = sheet.cases[0].parts[2].fields;
    ASSERT_GE(guesses.size(), 3u);
    EXPECT_EQ(U8(guesses[0].label), "x1 =");
    EXPECT_EQ(U8(guesses[1].label), "x2 =");
    for (const auto& field : guesses) EXPECT_TRUE(field.value.empty()) << U8(field.label);
    EXPECT_EQ(U8(sheet.cases[0].parts[1].text),
              "Co vypočte tlačítko 1 – Výpočet bez ošetření chyb? Napište kořeny, "
              "jejich druh a kolik platných číslic bude správně.");
    EXPECT_EQ(U8(guesses.back().label), "Proč:");
    EXPECT_GE(guesses.back().lines, 3);
    EXPECT_EQ(U8(sheet.cases[1].parts[0].fields[1].value), "0");
}

// The prints a part goes on.
// A drawn case's line, "seed:N" with the number the lab showed beside it:
// its coefficients and format are the draw's, on both prints; a number that
// names no case, or is no number, is skipped.
TEST(WorksheetTest, SeededLinesAreTheDrawnCases) {
    const FormatSettingsInstalled comma(TFormatSettings{u','});
    const std::uint64_t number = CaseNumber(Trap::Overflow, Format::Half, 41);
    const auto drawn = DrawNumbered(number);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->trap, Trap::Overflow);
    EXPECT_EQ(drawn->format, Format::Half);
    EXPECT_EQ(drawn->seed, 41u);
    const std::u16string line = u"seed:" + Utf8ToUtf16(std::to_string(number)).value();
    const Worksheet sheet = LayOutWorksheet(line + u"\n SEED: " + Utf8ToUtf16(std::to_string(number)).value() +
                                                u"\nseed:\nseed:12x\nseed:99999999999999999",
                                            CurrentFormatSettings);
    ASSERT_EQ(sheet.cases.size(), 2u);
    for (const SheetCase& printed : sheet.cases) {
        EXPECT_EQ(printed.coefficients.a, TypedTexts(*drawn, CurrentFormatSettings)[0]);
        EXPECT_EQ(printed.coefficients.c, TypedTexts(*drawn, CurrentFormatSettings)[2]);
        ASSERT_TRUE(printed.comparison.format);
        EXPECT_EQ(*printed.comparison.format, Format::Half);
        ASSERT_EQ(printed.comparison.rows.size(), 6u);
        // The trap it was drawn for: b·b overflows in half.
        EXPECT_EQ(printed.comparison.rows[3].failure, FailureClass::Overflow);
        const SheetPart& about = printed.parts.front();
        EXPECT_EQ(about.kind, SheetPartKind::Coefficients);
        EXPECT_EQ(about.print, SheetPrint::Both);
        EXPECT_NE(U8(about.text).find("binary16"), std::string::npos) << U8(about.text);
        EXPECT_NE(U8(about.text).find(U8(TrapLabel(Trap::Overflow))), std::string::npos);
    }
    ASSERT_EQ(sheet.skipped.size(), 3u);
    EXPECT_EQ(sheet.skipped[0].line_number, 3u);
}

// Each skipped line says what is wrong with it, in words a teacher can act on.
TEST(WorksheetTest, SkippedLinesSayWhatIsWrong) {
    const std::string largest = std::to_string(kLargestCaseNumber);
    const struct {
        std::u16string line;
        const char* says;
    } lines[] = {
        {u"1; 2; 3; binary15",
         "formát „binary15“ program nezná (zná program, binary16, bfloat16, binary32, binary64, "
         "extended, binary128)"},
        {u"1; 2; 3; ", "formát „“ program nezná"},
        {u"seed:abc", "za seed: má stát celé číslo případu"},
        {u"seed: 12 3", "za seed: má stát celé číslo případu"},
        {u"seed:", "za seed: má stát celé číslo případu"},
        {u"seed:9", "případ s číslem 9 není"},
        {u"seed:" + Utf8ToUtf16(largest + "0").value(), "není"},
        {u"1", "má 1 část"},
        {u"1;2;3;4;5", "má 5 částí"},
    };
    for (const auto& bad : lines) {
        SCOPED_TRACE(U8(bad.line));
        const Worksheet sheet = LayOutWorksheet(bad.line, CurrentFormatSettings);
        EXPECT_TRUE(sheet.cases.empty());
        ASSERT_EQ(sheet.skipped.size(), 1u);
        EXPECT_NE(U8(sheet.skipped[0].text).find(bad.says), std::string::npos) << U8(sheet.skipped[0].text);
        EXPECT_TRUE(U8(sheet.skipped[0].text).ends_with("; netiskne se")) << U8(sheet.skipped[0].text);
    }
}

// A line's format is said on both prints; a line without one is computed in
// the format the lab is set to.
TEST(WorksheetTest, LinesCarryTheirFormat) {
    const Worksheet sheet = LayOutWorksheet(u"1; 100; 1; binary16\n1; 100; 1; HALF\n1; 100; 1; program\n1; 100; 1",
                                            CurrentFormatSettings, Format::Single);
    ASSERT_EQ(sheet.cases.size(), 4u);
    const std::optional<Format> expected[] = {Format::Half, Format::Half, std::nullopt, Format::Single};
    const char* said[] = {"počítáno ve formátu binary16", "počítáno ve formátu binary16", "",
                          "počítáno ve formátu binary32"};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(sheet.cases[k].comparison.format, expected[k]);
        EXPECT_EQ(U8(sheet.cases[k].parts.front().text), said[k]);
    }
    // In binary16 the textbook formula loses x1 of 1; 100; 1 altogether.
    ASSERT_EQ(sheet.cases[0].comparison.rows.size(), 6u);
    EXPECT_EQ(sheet.cases[0].comparison.rows[3].x1_digits, std::optional(0));
    ASSERT_EQ(sheet.cases[2].comparison.rows.size(), 5u);
}

// The students' question names the computation it asks about; a case the
// buttons cannot read gets a question that fits it, or is left off; the
// trap and the case number leave the students' sheet when the teacher says
// so, never the key.
TEST(WorksheetTest, StudentsSheetAsksOneClearQuestion) {
    const std::uint64_t number = CaseNumber(Trap::Cancellation, Format::Half, 123);
    const std::u16string text =
        u"1; 100; 1; binary16\nnesmysl; x; 1\nseed:" + Utf8ToUtf16(std::to_string(number)).value();
    const Worksheet asked = LayOutWorksheet(text, CurrentFormatSettings);
    ASSERT_EQ(asked.cases.size(), 3u);
    EXPECT_EQ(U8(asked.cases[0].parts[1].text).rfind("Co vypočte učebnicový vzorec ve formátu binary16? ", 0), 0u);
    EXPECT_EQ(U8(asked.cases[1].parts[1].text).rfind("Co ukáže každé tlačítko?", 0), 0u);
    const auto& buttons = asked.cases[1].parts[2].fields;
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(U8(buttons[0].label), "Tlačítko 1:");
    EXPECT_EQ(U8(asked.cases[2].parts[0].text),
              "odečtení blízkých čísel, počítáno ve formátu binary16 (seed:" + std::to_string(number) + ")");
    EXPECT_EQ(asked.cases[2].parts[0].print, SheetPrint::Both);

    const Worksheet hidden = LayOutWorksheet(text, CurrentFormatSettings, std::nullopt, {false, false, false});
    ASSERT_EQ(hidden.cases.size(), 2u);
    ASSERT_EQ(hidden.skipped.size(), 1u);
    EXPECT_EQ(U8(hidden.skipped[0].text),
              "Řádek 2: nesmysl; x; 1 \u2013 tlačítka čísla nepřečtou a takové případy jsou vynechány; netiskne se");
    const SheetCase& drawn = hidden.cases[1];
    ASSERT_GE(drawn.parts.size(), 2u);
    EXPECT_EQ(drawn.parts[0].print, SheetPrint::Students);
    EXPECT_EQ(U8(drawn.parts[0].text), "počítáno ve formátu binary16");
    EXPECT_EQ(drawn.parts[1].print, SheetPrint::Key);
    EXPECT_EQ(drawn.parts[1].text, asked.cases[2].parts[0].text);
    EXPECT_EQ(drawn.parts[0].fields.size(), 3u);
    EXPECT_EQ(drawn.parts[0].fields[0].value, drawn.parts[1].fields[0].value);
    // Nothing else on the students' sheet names the trap or the number.
    for (const SheetPart& part : drawn.parts) {
        if (!OnPrint(part.print, SheetPrint::Students)) continue;
        EXPECT_EQ(U8(part.text).find("seed:"), std::string::npos) << U8(part.text);
        EXPECT_EQ(U8(part.text).find(U8(TrapLabel(Trap::Cancellation))), std::string::npos) << U8(part.text);
    }
}

// The key is one table: a group of rows per case, headed by its
// coefficients, what it shows and its exact roots; buttons that answer
// alike share a row; what is said of the case under its rows.
TEST(WorksheetTest, KeyIsOneTableOfTheCases) {
    const FormatSettingsInstalled comma(TFormatSettings{u','});
    const Worksheet sheet =
        LayOutWorksheet(u"1; 100000000; 1\n1; 1E154; 1\n1; 100; 1; binary16", CurrentFormatSettings);
    ASSERT_EQ(sheet.key.size(), sheet.cases.size());
    EXPECT_EQ(sheet.key_columns.size(), 6u);
    const struct {
        std::vector<std::string> methods;
        const char *exact, *said;
    } expected[] = {
        {{"Tlačítka 1, 2 a 3", "Viètovy vztahy"}, "x1 = -1E-8; x2 = -100000000", "Tlačítka 1, 2 a 3: Výsledek √D"},
        {{"Tlačítko 1", "Tlačítka 2 a 3", "Viètovy vztahy", "Přesné kořeny zadané rovnice"},
         "x1 = -1E-154; x2 = -1E154",
         "Tlačítko 1: 4·a·c = 4 se vedle b²"},
        {{"Tlačítka 1, 2 a 3", "Učebnicový vzorec (binary16)", "Viètovy vztahy (binary16)"},
         "x1 = -0,010",
         "Učebnicový vzorec (binary16): 4·a·c = 4 se vedle b²"},
    };
    for (std::size_t k = 0; k < sheet.key.size(); ++k) {
        const KeyCase& printed = sheet.key[k];
        SCOPED_TRACE(U8(printed.coefficients));
        EXPECT_EQ(printed.heading, sheet.cases[k].heading);
        std::vector<std::string> methods;
        for (const auto& row : printed.rows) {
            ASSERT_EQ(row.size(), sheet.key_columns.size());
            methods.push_back(U8(row[0]));
        }
        EXPECT_EQ(methods, expected[k].methods);
        EXPECT_NE(U8(printed.exact).find(expected[k].exact), std::string::npos) << U8(printed.exact);
        // Said of the case: one sentence, the first of the lab's rounding
        // explanation of its worst row, the trap the case shows.
        ASSERT_EQ(printed.said.size(), 1u);
        const std::u16string& said = printed.said[0];
        SCOPED_TRACE(U8(said));
        EXPECT_EQ(U8(said).rfind(expected[k].said, 0), 0u);
        bool explained = false;
        for (const Explanation& explanation : Explanations(sheet.cases[k].comparison, CurrentFormatSettings))
            explained = explained || (explanation.topic == Topic::Rounding && explanation.student.starts_with(said) &&
                                      said.size() < explanation.student.size());
        EXPECT_TRUE(explained);
        EXPECT_EQ(said.back(), u'.');
        // One sentence: no full stop before a word inside it.
        for (std::size_t at = said.find(u". "); at != std::u16string::npos; at = said.find(u". ", at + 1))
            EXPECT_TRUE(std::u16string_view(u"0123456789").find(said[at + 2]) != std::u16string_view::npos);
    }
    // What storing the coefficients did is not said in the key: its rows
    // show it (the typed equation's roots).
    for (const std::u16string& said : sheet.key[1].said)
        EXPECT_EQ(U8(said).find("uložení koeficientů"), std::string::npos);
    // A failed row names its step, without the program's report in English
    // and without saying its kind is not the exact one.
    const Worksheet failed = LayOutWorksheet(u"2971215073; -3672623806; 1134903170", CurrentFormatSettings);
    ASSERT_EQ(failed.key.size(), 1u);
    EXPECT_EQ(U8(failed.key[0].rows[0][3]), "selhalo v kroku 11");
    EXPECT_EQ(U8(sheet.key[2].about), "počítáno ve formátu binary16");
    // The digits of the textbook formula in binary16: none of x1, all of x2.
    EXPECT_EQ(U8(sheet.key[2].rows[1][4]), "0");
    // Without pictures the key has none.
    for (const SheetCase& printed :
         LayOutWorksheet(u"1; 2; 1", CurrentFormatSettings, std::nullopt, {true, true, true, false}).cases)
        for (const SheetPart& part : printed.parts) EXPECT_NE(part.kind, SheetPartKind::Picture);
}

TEST(WorksheetTest, OnPrint) {
    EXPECT_TRUE(OnPrint(SheetPrint::Both, SheetPrint::Students));
    EXPECT_TRUE(OnPrint(SheetPrint::Both, SheetPrint::Key));
    EXPECT_TRUE(OnPrint(SheetPrint::Key, SheetPrint::Key));
    EXPECT_FALSE(OnPrint(SheetPrint::Key, SheetPrint::Students));
    EXPECT_FALSE(OnPrint(SheetPrint::Students, SheetPrint::Key));
}

}  // namespace
}  // namespace kvadrat::lab
