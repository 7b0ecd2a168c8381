// SPDX-License-Identifier: GPL-3.0-or-later
// What the lab says under a comparison: a student's sentences with the real
// numbers and no names from the code, rows with one cause together, and the
// teacher's sentences as the diagnoses word them.
#include "lab/texts/explanation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "lab/cases/drawn_cases.h"
#include "lab/cases/golden_cases.h"
#include "lab/texts/lab_text.h"
#include "solver/utf.h"
#include "sweep.h"

namespace kvadrat::lab {
namespace {

// The no-break spaces that group a number's digits, as plain spaces.
std::string Spaced(std::u16string text) {
    std::replace(text.begin(), text.end(), u'\u00A0', u' ');
    return Utf16ToUtf8(text);
}

bool Has(const std::u16string& text, const std::u16string& part) { return text.find(part) != std::u16string::npos; }

// The explanations of the roundings: what storing did is storing_text's.
std::vector<Explanation> OfRoundings(const Comparison& comparison, const TFormatSettings& settings) {
    std::vector<Explanation> said = Explanations(comparison, settings);
    // Storing's come last.
    const auto storing =
        std::find_if(said.begin(), said.end(), [](const Explanation& each) { return each.topic == Topic::Storing; });
    EXPECT_TRUE(std::all_of(storing, said.end(), [](const Explanation& each) { return each.topic == Topic::Storing; }));
    said.erase(storing, said.end());
    return said;
}

// The technical text of each explanation, a line per row.
std::vector<std::string> TechnicalLines(const std::vector<Explanation>& said) {
    std::vector<std::string> lines;
    for (const Explanation& explanation : said) {
        const std::string text = Spaced(explanation.technical);
        std::size_t from = 0;
        for (std::size_t to; (to = text.find('\n', from)) != std::string::npos; from = to + 1)
            lines.push_back(text.substr(from, to - from));
        lines.push_back(text.substr(from));
    }
    return lines;
}

// The teacher's sentences of the five examples, as the lab said them before
// the student's sentences came: every row's own, under its caption.
TEST(LabExplanationTest, GoldenTechnicalSentencesStayAsTheyWere) {
    const std::vector<std::vector<std::string>> expected = {
        {"Tlačítko 1 – Výpočet bez ošetření chyb: Zaokrouhlení v kroku 11 (Sqrt(bb1 - kFour * a * c)) o -0,22 ulp "
         "zesílil krok 12 (s1 + -b), který odečtením blízkých čísel ztratil 52 z 64 bitů: chybná je už 5. platná "
         "číslice x1.",
         "Tlačítko 2 – Výpočet s ošetřením diskriminantu: Zaokrouhlení v kroku 12 (Sqrt(Extended(Discriminant))) o "
         "-0,22 ulp zesílil krok 13 (Sqrt(Extended(Discriminant)) + -b), který odečtením blízkých čísel ztratil 52 z "
         "64 bitů: chybná je už 5. platná číslice x1.",
         "Tlačítko 3 – ŘEŠENÍ S KOMPLEXNÍM OŠETŘENÍM CHYB: Zaokrouhlení v kroku 12 (Sqrt(Extended(Discriminant))) o "
         "-0,22 ulp zesílil krok 13 (Sqrt(Extended(Discriminant)) + -b), který odečtením blízkých čísel ztratil 52 z "
         "64 bitů: chybná je už 5. platná číslice x1."},
        {"Tlačítko 1 – Výpočet bez ošetření chyb: Zaokrouhlení v kroku 10 (bb1 - kFour * a * c) o 4,1E-289 ulp zesílil "
         "krok 12 (s1 + -b), který odečtením blízkých čísel ztratil 64 z 64 bitů: chybná je už 1. platná číslice x1.",
         "Tlačítko 2 – Výpočet s ošetřením diskriminantu: Zaokrouhlení v kroku 11 (Store(Discriminant, bb - kFour * a "
         "* c)) o -0,32 ulp zesílil krok 13 (Sqrt(Extended(Discriminant)) + -b), který odečtením blízkých čísel "
         "ztratil 55 z 64 bitů: chybná je už 1. platná číslice x1.",
         "Tlačítko 3 – ŘEŠENÍ S KOMPLEXNÍM OŠETŘENÍM CHYB: Zaokrouhlení v kroku 11 (Store(Discriminant, bb - kFour * a "
         "* c)) o -0,32 ulp zesílil krok 13 (Sqrt(Extended(Discriminant)) + -b), který odečtením blízkých čísel "
         "ztratil 55 z 64 bitů: chybná je už 1. platná číslice x1."},
        {"Tlačítko 1 – Výpočet bez ošetření chyb: Krok 11 (Sqrt(bb1 - kFour * a * c)) selhal (EInvalidOp): odmocnina "
         "ze záporného čísla -4; nezpůsobilo to zaokrouhlení, přesný výpočet by selhal také."},
        {"Tlačítko 1 – Výpočet bez ošetření chyb: Zaokrouhlení v kroku 9 (kFour * a * c) o -0,5 ulp (přesně napůl) "
         "zesílil krok 10 (bb1 - kFour * a * c), který odečtením blízkých čísel ztratil 64 z 64 bitů: D vyšlo 0 místo "
         "-4, a tak místo dvojice komplexně sdružených kořenů vyšel jeden dvojnásobný kořen.",
         "Tlačítko 2 – Výpočet s ošetřením diskriminantu: Zaokrouhlení v kroku 9 (kFour * a * c) o -0,5 ulp (přesně "
         "napůl) zesílil krok 10 (bb - kFour * a * c), který odečtením blízkých čísel ztratil 64 z 64 bitů: D vyšlo 0 "
         "místo -4, a tak místo dvojice komplexně sdružených kořenů vyšel jeden dvojnásobný kořen.",
         "Tlačítko 3 – ŘEŠENÍ S KOMPLEXNÍM OŠETŘENÍM CHYB: Zaokrouhlení v kroku 9 (kFour * a * c) o -0,5 ulp (přesně "
         "napůl) zesílil krok 10 (bb - kFour * a * c), který odečtením blízkých čísel ztratil 64 z 64 bitů: D vyšlo 0 "
         "místo -4, a tak místo dvojice komplexně sdružených kořenů vyšel jeden dvojnásobný kořen.",
         // The stable formula's steps numbered as its trace numbers them.
         "Viètovy vztahy: Zaokrouhlení v kroku 3 (4·a·c) o -0,5 ulp (přesně napůl) zesílil krok 4 (b·b − 4·a·c), "
         "který odečtením blízkých čísel ztratil 64 z 64 bitů: D vyšlo 0 místo -4, a tak místo dvojice komplexně "
         "sdružených kořenů vyšel jeden dvojnásobný kořen."},
        {"Tlačítko 1 – Výpočet bez ošetření chyb: Zaokrouhlení v kroku 19 (bb2 - kFour * a * c) o 0,00001 ulp zesílil "
         "krok 21 (-b - s2), který odečtením blízkých čísel ztratil 64 z 64 bitů: chybná je už 1. platná číslice x2.",
         "Tlačítko 2 – Výpočet s ošetřením diskriminantu: Zaokrouhlení v kroku 10 (bb - kFour * a * c) o 0,00001 ulp "
         "zesílil krok 18 (-b - Sqrt(Extended(Discriminant))), který odečtením blízkých čísel ztratil 64 z 64 bitů: "
         "chybná je už 1. platná číslice x2.",
         "Tlačítko 3 – ŘEŠENÍ S KOMPLEXNÍM OŠETŘENÍM CHYB: Zaokrouhlení v kroku 10 (bb - kFour * a * c) o 0,00001 ulp "
         "zesílil krok 18 (-b - Sqrt(Extended(Discriminant))), který odečtením blízkých čísel ztratil 64 z 64 bitů: "
         "chybná je už 1. platná číslice x2."},
    };
    const TFormatSettings comma{u','};
    const FormatSettingsInstalled installed(comma);
    // The five examples of the program's own format; the sixth, in binary16,
    // came after the sentences were first written.
    const std::vector<LabCase> cases = GoldenCases();
    ASSERT_EQ(cases.size(), expected.size() + 1);
    ASSERT_TRUE(cases.back().format);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const LabCase& golden = cases[k];
        SCOPED_TRACE(Utf16ToUtf8(ExampleLabel(golden)));
        const Comparison comparison = CompareFormulas(golden.a, golden.b, golden.c, comma);
        EXPECT_EQ(TechnicalLines(OfRoundings(comparison, comma)), expected[k]);
    }
}

struct Said {
    const char16_t *a, *b, *c;
    std::optional<Format> format;
    const char* student;
};

// The typical sentences, as a teacher reads them out.
TEST(LabExplanationTest, StudentSentencesSayWhatHappenedInPlainCzech) {
    const Said cases[] = {
        // Close numbers cancel; all three buttons round √D alike.
        {u"1", u"100000000", u"1", std::nullopt,
         "Tlačítka 1, 2 a 3: Výsledek √D = √9 999 999 999 999 996 nejde v rozšířené přesnosti programu zapsat "
         "přesně, a tak se zaokrouhlil na 99 999 999,999 999 979 998 4. Čísla √D = 99 999 999,999 999 979 998 4 a "
         "b = 100 000 000 jsou skoro stejná. Když se od sebe odečtou, jejich první číslice se zruší a zbude hlavně "
         "chyba zaokrouhlení. x1 má proto správně jen 4 platné číslice. Viètovy vztahy toto odečítání obejdou."},
        // A number lost next to a much larger one; the store of D to double.
        {u"1", u"1E154", u"1", std::nullopt,
         "Tlačítko 1: 4·a·c = 4 se vedle b² = 1,000 000 000 000 000 073 93E308 úplně ztratilo (krok 10): D vyšlo "
         "1,000 000 000 000 000 073 93E308, jako by 4·a·c bylo 0. Čísla √D = 1,000 000 000 000 000 036 95E154 a "
         "b = 1,000 000 000 000 000 036 95E154 vyšla stejně, a tak √D − b vyšlo 0 (krok 12). x1 proto nemá správně "
         "ani jednu platnou číslici. Viètovy vztahy toto odečítání obejdou.\n"
         "Tlačítka 2 a 3: D = 1,000 000 000 000 000 073 93E308 se při uložení do čísla double zaokrouhlilo na "
         "1,000 000 000 000 000 010 98E308 (krok 11). Čísla √D = 1,000 000 000 000 000 005 48E154 a "
         "b = 1,000 000 000 000 000 036 95E154 jsou skoro stejná. Když se od sebe odečtou (krok 13), jejich první "
         "číslice se zruší a zbude hlavně chyba zaokrouhlení. x1 proto nemá správně ani jednu platnou číslici. "
         "Viètovy vztahy toto odečítání obejdou."},
        // The kind of roots flipped by a rounding of a tie.
        {u"7778742049", u"-9615053952", u"2971215073", std::nullopt,
         "Tlačítka 1, 2 a 3 a také Viètovy vztahy: Výsledek 4·a·c = 31 114 968 196 × 2 971 215 073 nejde v rozšířené "
         "přesnosti programu zapsat přesně, a tak se zaokrouhlil na 92 449 262 499 870 818 304; přesný výsledek leží "
         "právě uprostřed mezi dvěma čísly, která formát umí zapsat. Čísla b² = 92 449 262 499 870 818 304 a "
         "4·a·c = 92 449 262 499 870 818 304 vyšla stejně, a tak D vyšlo 0. Přesně je ale D = -4. Správně má proto "
         "rovnice dvojici komplexně sdružených kořenů, tento postup ale našel jeden dvojnásobný kořen."},
        // A failure no rounding brought about.
        {u"2971215073", u"-3672623806", u"1134903170", std::nullopt,
         "Tlačítko 1: Odmocnina z D = -4 (krok 11) nejde spočítat: D je záporné a odmocnina ze záporného čísla mezi "
         "reálnými čísly není. Přesný výpočet by tu selhal také."},
        // Past the format's largest number, which exact arithmetic has not.
        {u"1", u"300", u"1", Format::Half,
         "Tlačítka 1, 2 a 3: Výsledek √D = √89 996 nejde v rozšířené přesnosti programu zapsat přesně, a tak se "
         "zaokrouhlil na 299,993 333 259 257 613 121. Čísla √D = 299,993 333 259 257 613 121 a b = 300 jsou "
         "skoro stejná. Když se od sebe odečtou, jejich první číslice se zruší a zbude hlavně chyba "
         "zaokrouhlení. x1 má proto správně jen 15 platných číslic.\n"
         "Učebnicový vzorec (binary16) a Viètovy vztahy (binary16): Výsledek b² (krok 1) je větší než největší číslo "
         "formátu "
         "binary16, 65 504. Přesný výpočet žádnou takovou mez nemá, a tak kořeny najde."},
        {u"1E-7", u"1", u"-1000", Format::Half,
         "Tlačítko 1: Chybu způsobilo několik zaokrouhlení najednou: √D (77 %) a D (23 %). Čísla "
         "√D = 1,000 199 980 003 999 000 23 a b = 1 jsou skoro stejná. Když se od sebe odečtou (krok 12), jejich "
         "první číslice se zruší a zbude hlavně chyba zaokrouhlení. x1 má proto správně jen 15 platných číslic.\n"
         "Tlačítka 2 a 3: D = 1,000 399 999 999 999 999 96 se při uložení do čísla double zaokrouhlilo na "
         "1,000 399 999 999 999 955 95 (krok 11). Čísla √D = 1,000 199 980 003 998 978 22 a b = 1 jsou skoro stejná. "
         "Když se od sebe odečtou (krok 13), jejich první číslice se zruší a zbude hlavně chyba zaokrouhlení. x1 má "
         "proto správně jen 12 platných číslic.\n"
         "Učebnicový vzorec (binary16): Podíl (−b − √D)/(2·a) (krok 12) je větší než největší číslo formátu binary16, "
         "65 504. "
         "Přesný výpočet žádnou takovou mez nemá, a tak kořeny najde.\n"
         "Viètovy vztahy (binary16): Podíl q/a (krok 8) je větší než největší číslo formátu binary16, 65 504. Přesný "
         "výpočet "
         "žádnou takovou mez nemá, a tak kořeny najde."},
        // Zero divided by zero: exact arithmetic cannot do it either.
        {u"0", u"0", u"1", std::nullopt,
         "Tlačítka 1, 2 a 3: Čitatel √D − b i jmenovatel 2·a vyšly 0: nula dělená nulou nemá žádnou hodnotu. Přesný "
         "výpočet by tu selhal také.\n"
         "Viètovy vztahy: Čitatel −b i jmenovatel 2·a vyšly 0 (krok 6): nula dělená nulou nemá žádnou hodnotu. Přesný "
         "výpočet "
         "by tu selhal také."},
        // The texts and the numbers the program cannot read.
        {u"1", u"x", u"1", std::nullopt,
         "Tlačítka 1 a 2: Text v poli b není číslo, které by tento postup uměl přečíst."},
        {u"1", u"1E400", u"1", std::nullopt,
         "Tlačítka 1, 2 a 3: Číslo v poli b je větší než největší číslo typu double, 1,797 693 134 862 315 7E308, "
         "a tak se do čísla double nevejde."},
    };
    const TFormatSettings comma{u','};
    const FormatSettingsInstalled installed(comma);
    for (const Said& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(std::u16string(c.a) + u"; " + c.b + u"; " + c.c));
        std::string student;
        for (const Explanation& explanation :
             OfRoundings(CompareFormulas(c.a, c.b, c.c, comma, false, c.format), comma))
            student += (student.empty() ? "" : "\n") + Spaced(explanation.student);
        EXPECT_EQ(student, c.student);
    }
    // The numbers with the separator given.
    const TFormatSettings point{u'.'};
    const std::vector<Explanation> said =
        Explanations(CompareFormulas(u"1", u"100000000", u"1", point, false, std::nullopt), point);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(Spaced(said[0].student).find("a tak se zaokrouhlil na 99 999 999.999 999 979 998 4."), std::string::npos)
        << Spaced(said[0].student);
}

Number Magnitude(const Number& x) { return x.Sign() < 0 ? -x : x; }

// The values a student's text names for one row, as the lab writes them.
std::vector<std::u16string> NamedValues(const Diagnosis& d, const TFormatSettings& settings) {
    const auto text = [&](const Number& x) { return FormatValueText(x, d.format, settings); };
    std::vector<std::u16string> values;
    if (d.harm == Harm::Failure) {
        if (d.failed_kind == StepKind::Convert && d.failed_box)
            values.push_back(u"v poli " + std::u16string(d.failed_box == Box::Edit1   ? u"a"
                                                         : d.failed_box == Box::Edit2 ? u"b"
                                                                                      : u"c"));
        if (d.failure == FailureClass::Overflow)
            values.push_back(LargestNumberText(
                d.failed_kind == StepKind::Convert || d.failed_kind == StepKind::Store ? Format::Double : d.format,
                settings));
        if (d.failed_kind == StepKind::Sqrt) values.push_back(text(d.failed_operand));
    } else if (d.harm == Harm::Digits) {
        values.push_back(d.first_root ? u"x1" : u"x2");
        values.push_back(d.right_digits == 0 ? u"ani jednu platnou číslici"
                                             : u" " + Utf8ToUtf16(std::to_string(d.right_digits)).value() + u" platn");
    } else {
        values.push_back(u"D = " + text(d.discriminant_exact));
        values.push_back(text(d.discriminant_given));
    }
    if (d.cause_values && d.shares.empty()) values.push_back(text(d.cause_values->result));
    for (const BlameShare& share : d.shares)
        values.push_back(u"(" + Utf8ToUtf16(std::to_string(share.percent)).value() + u" %)");
    if (d.harm != Harm::Failure && d.magnifier_values) {
        values.push_back(text(Magnitude(d.magnifier_values->left)));
        values.push_back(text(Magnitude(d.magnifier_values->right)));
    }
    return values;
}

// What every comparison's explanations hold to: each diagnosed row in one of
// them; the teacher's text the rows' diagnoses; the student's under the
// rows' names, with the numbers it speaks of and no names from the code.
void CheckExplanations(const Comparison& comparison, const TFormatSettings& settings) {
    const std::vector<Explanation> said = OfRoundings(comparison, settings);
    std::vector<int> told(comparison.rows.size(), 0);
    std::size_t first = 0;
    for (const Explanation& explanation : said) {
        SCOPED_TRACE(Spaced(explanation.student));
        ASSERT_FALSE(explanation.rows.empty());
        EXPECT_TRUE(std::is_sorted(explanation.rows.begin(), explanation.rows.end()));
        EXPECT_GE(explanation.rows.front(), first) << "in the rows' order";
        first = explanation.rows.front();
        std::u16string technical;
        const std::u16string label = explanation.student.substr(0, explanation.student.find(u": "));
        for (const std::size_t k : explanation.rows) {
            ASSERT_LT(k, comparison.rows.size());
            const RootsRow& row = comparison.rows[k];
            ASSERT_TRUE(row.diagnosis) << k;
            ++told[k];
            technical += (technical.empty() ? u"" : u"\n") + MethodCaption(row.method, comparison.format) + u": " +
                         DiagnosisSentence(*row.diagnosis, settings);
            const bool button =
                row.method == Method::Button1 || row.method == Method::Button2 || row.method == Method::Button3;
            EXPECT_TRUE(button ? Has(label, Utf8ToUtf16(std::to_string(static_cast<int>(row.method) + 1)).value())
                               : Has(label, MethodCaption(row.method, comparison.format)))
                << Utf16ToUtf8(label);
            for (const std::u16string& value : NamedValues(*row.diagnosis, settings))
                EXPECT_TRUE(Has(explanation.student, value)) << Spaced(value);
        }
        EXPECT_EQ(explanation.technical, technical);
        for (const char16_t* code : {u"kFour", u"kTwo", u"bb", u"Sqrt(", u"Store(", u"Extended(", u"Discriminant",
                                     u"_numerator", u"s1", u"s2", u"ulp", u"bit", u"*"})
            EXPECT_FALSE(Has(explanation.student, code)) << Utf16ToUtf8(code);
    }
    for (std::size_t k = 0; k < comparison.rows.size(); ++k)
        EXPECT_EQ(told[k], comparison.rows[k].diagnosis ? 1 : 0)
            << Utf16ToUtf8(MethodCaption(comparison.rows[k].method));
    // What storing did is said to a student as plainly.
    for (const Explanation& explanation : Explanations(comparison, settings)) {
        if (explanation.topic != Topic::Storing) continue;
        SCOPED_TRACE(Spaced(explanation.student));
        for (const std::size_t k : explanation.rows) EXPECT_LT(k, comparison.rows.size());
        for (const char16_t* code : {u"kFour", u"Sqrt(", u"Store(", u"Discriminant", u"ulp", u"bit", u"*"})
            EXPECT_FALSE(Has(explanation.student, code)) << Utf16ToUtf8(code);
    }
}

TEST(LabExplanationTest, GoldenRowsEachInOneExplanation) {
    const TFormatSettings comma{u','};
    const FormatSettingsInstalled installed(comma);
    for (const LabCase& golden : GoldenCases()) {
        SCOPED_TRACE(Utf16ToUtf8(ExampleLabel(golden)));
        CheckExplanations(CompareFormulas(golden.a, golden.b, golden.c, comma), comma);
    }
}

// The program's own comparison (its cases drawn in double), binary16's and
// double's.
class ExplanationSweepTest : public testing::TestWithParam<std::tuple<Trap, std::optional<Format>>> {};

TEST_P(ExplanationSweepTest, EveryDrawIsExplained) {
    const TFormatSettings comma{u','};
    const FormatSettingsInstalled installed(comma);
    const auto [trap, format] = GetParam();
    for (std::uint64_t seed = 0; seed < SweepCount(1000); ++seed) {
        const auto texts = TypedTexts(Draw(trap, FormatDrawnFor(format), seed), comma);
        SCOPED_TRACE(std::to_string(seed) + ": " + Utf16ToUtf8(texts[0] + u"; " + texts[1] + u"; " + texts[2]));
        CheckExplanations(CompareFormulas(texts[0], texts[1], texts[2], comma, false, format), comma);
        if (HasFatalFailure() || testing::Test::HasNonfatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTrap, ExplanationSweepTest,
                         testing::Combine(testing::ValuesIn(AllTraps()),
                                          testing::Values(std::nullopt, std::optional(Format::Half),
                                                          std::optional(Format::Double))),
                         [](const testing::TestParamInfo<ExplanationSweepTest::ParamType>& param) {
                             const auto& format = std::get<1>(param.param);
                             return std::string(TrapName(std::get<0>(param.param))) + "_" +
                                    std::string(format ? Traits(*format).name : "program");
                         });

}  // namespace
}  // namespace kvadrat::lab
