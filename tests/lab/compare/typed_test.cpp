// SPDX-License-Identifier: GPL-3.0-or-later
// The equation as typed beside the equation as stored, against the checker:
// the typed roots are the roots of the texts' exact decimal values rounded
// once, each row's digits against them are counted here from the
// definition, and the row is there exactly when a double is not its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "jsonl/jsonl.h"
#include "lab/compare/compare.h"
#include "rational.h"
#include "solver/format_settings.h"

namespace kvadrat::lab_check {
namespace {

using nlohmann::json;

json Compare(jsonl::JsonlSession& session, const std::string& a, const std::string& b, const std::string& c,
             const std::optional<std::string>& format = std::nullopt) {
    json request = {{"op", "compare"}, {"a", a}, {"b", b}, {"c", c}, {"separator", ","}};
    if (format) request["format"] = *format;
    return json::parse(session.Answer(request.dump()));
}

Rational Exactly(const std::string& text) { return ParseDecimal(text, ",")->value; }

// The significant digits of x that agree with r: the largest k below 20 with
// |x − r| ≤ 10^−k·|r|, 20 for x equal to r rounded to extended.
int DigitsAgainst(const Rational& x, const Rational& r) {
    if (x == RoundToFormat(r, kExtended).value) return 20;
    int k = 0;
    while (k + 1 < 20 && (x - r).Abs() <= Rational::Pow10(-(k + 1)) * r.Abs()) ++k;
    return k;
}

Rational RealOf(const json& value) { return ParseH80(value["real"].get<std::string>())->value; }

// Equations with rational roots, so that the checker knows them exactly: the
// roots as typed (x1 the larger, as −b + √D), and whether every text is a double.
TEST(TypedTest, TypedRootsAreTheTextsRoots) {
    const struct {
        const char *a, *b, *c;
        const char* kind;
        const char *x1, *x2;  // real roots, or a pair's real and imaginary part
        bool doubles;
    } cases[] = {
        {"-0,7", "7", "-17,5", "double", "5", "5", false},     {"1", "-0,3", "0,02", "two_real", "0,2", "0,1", false},
        {"1", "0", "0,01", "complex_pair", "0", "0,1", false}, {"0", "0,1", "-0,03", "linear", "0,3", nullptr, false},
        {"2", "-3", "1", "two_real", "1", "0,5", true},        {"1", "100", "1", nullptr, nullptr, nullptr, true},
    };
    jsonl::JsonlSession session(TFormatSettings{u','});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "; " + c.b + "; " + c.c);
        const json answer = Compare(session, c.a, c.b, c.c);
        const json& rows = answer["rows"];
        ASSERT_EQ(rows.size(), c.doubles ? 5u : 6u);
        EXPECT_EQ(rows[4]["method"], "exact");
        if (c.doubles) {
            for (const json& row : rows) EXPECT_TRUE(row["x1_typed_digits"].is_null()) << row.dump();
            EXPECT_EQ(answer["coefficients_line"], "");
            continue;
        }
        const json& typed = rows[5];
        EXPECT_EQ(typed["method"], "typed");
        EXPECT_EQ(typed["kind"], c.kind);
        EXPECT_EQ(typed["cells"][0], "Přesné kořeny zadané rovnice");
        const bool pair = std::string(c.kind) == "complex_pair";
        const Rational x1 = Exactly(c.x1);
        EXPECT_EQ(RealOf(typed["x1_value"]), RoundToFormat(x1, kExtended).value);
        if (pair) {
            EXPECT_EQ(ParseH80(typed["x1_value"]["imaginary"].get<std::string>())->value,
                      RoundToFormat(Exactly(c.x2), kExtended).value);
        } else if (c.x2) {
            EXPECT_EQ(RealOf(typed["x2_value"]), RoundToFormat(Exactly(c.x2), kExtended).value);
        } else {
            EXPECT_TRUE(typed["x2_value"].is_null());
        }
        // Every real answer's digits against the typed roots, the stored
        // coefficients' exact row's too: what storing alone leaves.
        for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
            const json& row = rows[k];
            SCOPED_TRACE(row["method"].get<std::string>());
            if (pair || row["x1_value"].is_null() || row["kind"] == "complex_pair") continue;
            ASSERT_TRUE(row["x1_typed_digits"].is_number()) << row.dump();
            EXPECT_EQ(row["x1_typed_digits"], DigitsAgainst(RealOf(row["x1_value"]), x1));
        }
        EXPECT_NE(answer["coefficients_line"], "");
    }
}

// The stored equation of −0,7; 7; −17,5 has two roots, the typed one a double
// root: the table keeps judging by the stored coefficients and says why it
// differs from the hand calculation, and how much of each row's error storing
// caused, in every format that cannot hold 0,7.
TEST(TypedTest, StoringThatChangesTheKindIsSaid) {
    jsonl::JsonlSession session(TFormatSettings{u','});
    const struct {
        std::optional<std::string> format;
        const char* stored_kind;
        std::size_t exact, typed;  // rows
        const char* says;
    } cases[] = {
        {std::nullopt, "two_real", 4, 5,
         "double neumí uložit a = -0,7 (počítá s -0,699\u00A0999\u00A0999\u00A0999\u00A0999\u00A096), a proto D > 0 a "
         "místo jednoho dvojnásobného kořene vyjdou dva blízké reálné kořeny."},
        {"half", "complex_pair", 5, 6,
         "binary16 neumí uložit a = -0,7 (počítá s -0,7002), a proto D < 0 a místo jednoho dvojnásobného kořene "
         "vyjde dvojice komplexně sdružených kořenů."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.value_or("program"));
        const json answer = Compare(session, "-0,7", "7", "-17,5", c.format);
        const json& rows = answer["rows"];
        ASSERT_EQ(rows.size(), c.typed + 1);
        EXPECT_EQ(rows[c.exact]["method"], "exact");
        EXPECT_EQ(rows[c.exact]["kind"], c.stored_kind);
        EXPECT_EQ(rows[c.typed]["method"], "typed");
        EXPECT_EQ(rows[c.typed]["kind"], "double");
        std::vector<json> kind_said;
        for (const json& said : answer["explanations"])
            if (said["student"].get<std::string>().rfind(c.says, 0) == 0) kind_said.push_back(said);
        ASSERT_EQ(kind_said.size(), 1u) << answer["explanations"].dump();
        const json& rows_said = kind_said[0]["rows"];
        EXPECT_NE(std::find(rows_said.begin(), rows_said.end(), c.exact), rows_said.end());
        EXPECT_NE(std::find(rows_said.begin(), rows_said.end(), c.typed), rows_said.end());
        EXPECT_NE(kind_said[0]["student"].get<std::string>().find("ruční výpočet ze zadaných čísel dá jeden "
                                                                  "dvojnásobný kořen"),
                  std::string::npos);
        // The coefficients' line names the coefficient and what is held instead.
        EXPECT_NE(answer["coefficients_line"].get<std::string>().find(std::string(c.says).substr(0, 30)),
                  std::string::npos)
            << answer["coefficients_line"];
    }
    // The buttons: 16 digits of the stored roots, 8 of the typed ones, all 8
    // lost to storing -0,7, none to the formula.
    const json answer = Compare(session, "-0,7", "7", "-17,5");
    bool split = false;
    for (const json& said : answer["explanations"]) {
        const std::string student = said["student"];
        if (said["rows"] == json::array({0, 1}))
            split = student.find(
                        "x1 i x2 mají proti zadané rovnici správně 8 platných číslic, proti uloženým "
                        "koeficientům 16 platných číslic. Samo uložení koeficientů do double ponechá 8 "
                        "platných číslic: chybu způsobilo uložení koeficientů, ne vzorec.") != std::string::npos;
    }
    EXPECT_TRUE(split) << answer["explanations"].dump();
}

// Where storing and the formula's error cancel, the row is nearer the typed
// roots than the stored ones, and the words say so rather than blame either.
TEST(TypedTest, ErrorsThatCancelAreSaid) {
    jsonl::JsonlSession session(TFormatSettings{u','});
    const json answer = Compare(session, "-0,7", "7", "-17,5", "half");
    const json& textbook = answer["rows"][3];
    ASSERT_EQ(textbook["method"], "textbook");
    EXPECT_EQ(textbook["x1_digits"], 1);
    EXPECT_EQ(textbook["x1_typed_digits"], 4);  // binary16's all digits: 5 itself
    bool said = false;
    for (const json& explanation : answer["explanations"])
        said = said || explanation["student"].get<std::string>().find("se zčásti vyrušily") != std::string::npos;
    EXPECT_TRUE(said) << answer["explanations"].dump();
}

}  // namespace
}  // namespace kvadrat::lab_check
