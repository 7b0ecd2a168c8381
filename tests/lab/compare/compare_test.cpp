// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison of formulas: the golden rows read as the lab's table says,
// and the exact row's roots are the true roots of the stored coefficients,
// each within half an ulp, as exact rationals decide.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "click_cases.h"
#include "jsonl/jsonl.h"
#include "lab/texts/lab_text.h"
#include "rational.h"
#include "solver/format_settings.h"

namespace kvadrat::lab_check {
namespace {

using nlohmann::json;

json Compare(jsonl::JsonlSession& session, const std::string& a, const std::string& b, const std::string& c,
             char separator, bool trace = false) {
    json request = {{"op", "compare"}, {"a", a}, {"b", b}, {"c", c}, {"separator", std::string(1, separator)}};
    if (trace) request["trace"] = true;
    return json::parse(session.Answer(request.dump()));
}

const json& Row(const json& answer, const std::string& method) {
    for (const json& row : answer["rows"])
        if (row["method"] == method) return row;
    ADD_FAILURE() << "no row " << method;
    return answer;
}

constexpr const char* kButtons[] = {"button1", "button2", "button3"};

// What the lab's table shows for the five rows it opens with.
TEST(LabCompareTest, GoldenRowsReadAsTheTable) {
    jsonl::JsonlSession session(TFormatSettings{u'.'});
    std::vector<json> rows;
    for (const auto& golden : kGoldenRows) rows.push_back(Compare(session, golden.a, golden.b, golden.c, ','));
    ASSERT_EQ(rows.size(), 6u);
    // 1E154 and 1E-8 are no doubles: the typed equation's roots follow.
    const bool typed[] = {false, true, false, false, true, false};
    for (std::size_t g = 0; g < rows.size(); ++g) {
        const json& answer = rows[g];
        ASSERT_EQ(answer["rows"].size(), typed[g] ? 6u : 5u) << answer.dump();
        if (typed[g]) {
            const json& row = answer["rows"][5];
            EXPECT_EQ(row["method"], "typed");
            EXPECT_EQ(row["cells"][0], "Přesné kořeny zadané rovnice");
            EXPECT_EQ(row["kind"], answer["rows"][4]["kind"]) << row.dump();
            EXPECT_TRUE(row["x1_digits"].is_null() && row["x1_typed_digits"].is_null()) << row.dump();
            // The exact row's digits against it are what storing alone leaves.
            EXPECT_TRUE(answer["rows"][4]["x1_typed_digits"].is_number()) << answer.dump();
        } else {
            for (const json& row : answer["rows"]) EXPECT_TRUE(row["x1_typed_digits"].is_null()) << row.dump();
        }
        const std::vector<std::string> methods = {"button1", "button2", "button3", "stable", "exact"};
        // The buttons' rows go by their numbers and the captions the student clicks.
        const std::vector<std::string> titles = {"Tlačítko 1 – Výpočet bez ošetření chyb",
                                                 "Tlačítko 2 – Výpočet s ošetřením diskriminantu",
                                                 "Tlačítko 3 – ŘEŠENÍ S KOMPLEXNÍM OŠETŘENÍM CHYB"};
        for (std::size_t k = 0; k < 5; ++k) {
            const json& row = answer["rows"][k];
            EXPECT_EQ(row["method"], methods[k]);
            ASSERT_EQ(row["cells"].size(), answer["columns"].size());
            if (k < titles.size()) {
                EXPECT_EQ(row["cells"][0], titles[k]);
            }
            // Every kind is judged against the exact roots, the exact row too.
            EXPECT_EQ(row["kind_judged"], true) << row.dump();
            // The table's root cells are the texts the row gives.
            if (row["failure"].is_null()) {
                EXPECT_EQ(row["cells"][1], row["x1"]) << row.dump();
                EXPECT_EQ(row["cells"][2], row["x2"]) << row.dump();
            }
        }
    }

    for (const char* button : kButtons) {
        EXPECT_EQ(Row(rows[0], button)["x1"], "-1,00008037406951E-8") << button;
        EXPECT_EQ(Row(rows[0], button)["x1_digits"], 4) << button;
    }
    EXPECT_EQ(Row(rows[0], "exact")["x1"], "-1E-8");

    EXPECT_EQ(Row(rows[1], "button1")["x1"], "0");
    for (const char* button : {"button2", "button3"}) {
        EXPECT_EQ(Row(rows[1], button)["x1"], "-1,57360583809999E137") << button;
        EXPECT_EQ(Row(rows[1], button)["x1_digits"], 0) << button;
    }
    for (const char* method : {"stable", "exact"}) EXPECT_EQ(Row(rows[1], method)["x1"], "-1E-154") << method;

    EXPECT_EQ(Row(rows[2], "button1")["failure"], "EInvalidOp");
    EXPECT_EQ(Row(rows[2], "button1")["kind"], "failure");
    // The step that failed in Czech, the program's failure text as it is
    // under it.
    EXPECT_EQ(Row(rows[2], "button1")["cells"][3],
              "selhalo v kroku 11: √-4\n(hlášení programu: EInvalidOp: Invalid floating point operation)");
    for (const char* button : {"button2", "button3"}) {
        EXPECT_EQ(Row(rows[2], button)["x1"], "0,618033988749895+i3,3656264371004E-10") << button;
        EXPECT_EQ(Row(rows[2], button)["kind"], "complex_pair") << button;
    }
    EXPECT_EQ(Row(rows[2], "exact")["kind"], "complex_pair");

    for (const char* button : kButtons) {
        EXPECT_EQ(Row(rows[3], button)["x1"], "0,618033988749895") << button;
        EXPECT_EQ(Row(rows[3], button)["x2"], "0,618033988749895") << button;
        EXPECT_EQ(Row(rows[3], button)["kind"], "double") << button;
        EXPECT_EQ(Row(rows[3], button)["kind_right"], false) << button;
    }
    EXPECT_EQ(Row(rows[3], "exact")["kind"], "complex_pair");

    // An everyday equation: button 1's small root cancels to 0, no digit
    // right; the stable formula gets it.
    for (const char* button : kButtons) {
        EXPECT_EQ(Row(rows[4], button)["x1"], "200000000") << button;
        EXPECT_EQ(Row(rows[4], button)["x2"], "0") << button;
        EXPECT_EQ(Row(rows[4], button)["x2_digits"], 0) << button;
        EXPECT_EQ(Row(rows[4], button)["kind_right"], true) << button;
    }
    for (const char* method : {"stable", "exact"}) EXPECT_EQ(Row(rows[4], method)["x2"], "5E-17") << method;

    // A button's row is what a click of that button shows.
    for (std::size_t r = 0; r < std::size(kGoldenRows); ++r) {
        for (int procedure = 1; procedure <= 3; ++procedure) {
            jsonl::JsonlSession clicks(TFormatSettings{u','});
            const json click = json::parse(clicks.Answer(
                ClickRequest({procedure, kGoldenRows[r].a, kGoldenRows[r].b, kGoldenRows[r].c, ','}, false).dump()));
            const json& row = rows[r]["rows"][procedure - 1];
            if (click["failure"].is_object()) {
                EXPECT_EQ(row["failure"], click["failure"]["kind"]);
            } else {
                EXPECT_EQ(row["x1"], click["x1"]);
                EXPECT_EQ(row["x2"], click["x2"]);
            }
        }
    }
}

std::optional<Rational> Value(const json& images, const char* part) {
    if (!images.is_object()) return std::nullopt;
    const auto image = ParseH80(images.value(part, ""));
    if (!image || image->kind != Image::Class::Finite) return std::nullopt;
    return image->value;
}

// Where a root of p(x) = a·x² + b·x + c with D > 0 lies against x: −1, 0 or
// 1 as root <, = or > x. upper picks the larger root. Only signs of p at x
// and the side of the vertex are needed.
int RootAgainst(bool upper, const Rational& x, const Rational& a, const Rational& b, const Rational& c) {
    const Rational vertex = -b / (Rational(2) * a);
    // f = sgn(a)·p is negative between the roots and positive outside.
    const int f = (a * x * x + b * x + c).Sign() * a.Sign();
    const int side = Compare(x, vertex);
    if (upper) {
        if (side < 0 || f < 0) return 1;
        return f == 0 ? 0 : -1;
    }
    if (side > 0 || f < 0) return -1;
    return f == 0 ? 0 : 1;
}

// r is the correctly rounded extended value of a root: the root lies in r's
// rounding interval, and r itself is an extended value.
void ExpectRealRoot(const std::string& label, const Rational& r, bool upper, const Rational& a, const Rational& b,
                    const Rational& c) {
    ASSERT_TRUE(IsRepresentable(r, kExtended)) << label;
    if (r.IsZero()) {
        // Only c = 0 has a zero root, and that root is exact.
        EXPECT_TRUE(c.IsZero()) << label;
        EXPECT_EQ(RootAgainst(upper, r, a, b, c), 0) << label;
        return;
    }
    // Rounding intervals are symmetric in sign: take the one of |r|.
    const RoundingInterval interval = IntervalOf(r.Abs(), kExtended);
    Rational low = interval.low, high = interval.high;
    if (r.Sign() < 0) {
        low = -interval.high;
        high = -interval.low;
    }
    const int above_low = RootAgainst(upper, low, a, b, c), below_high = RootAgainst(upper, high, a, b, c);
    const int strict = interval.ends_included ? 0 : 1;
    EXPECT_GE(above_low, strict) << label << ": the root lies below " << r.Approximate() << "'s interval";
    EXPECT_LE(below_high, -strict) << label << ": the root lies above " << r.Approximate() << "'s interval";
}

void ExpectRounded(const std::string& label, const Rational& r, const Rational& exact) {
    const RoundedValue rounded = RoundToFormat(exact, kExtended);
    EXPECT_FALSE(rounded.overflow) << label;
    EXPECT_EQ(r, rounded.value) << label << ": " << r.Approximate() << " for " << exact.Approximate();
}

// The stored coefficients, from the store steps of button 2's trace.
std::optional<Rational> Stored(const json& trace, const std::string& variable) {
    for (const json& step : trace["steps"])
        if (step["kind"] == "store" && step["target"] == variable && step["failure"].is_null())
            return ParseH80(step["result"].get<std::string>())->value;
    return std::nullopt;
}

// Whether answer lies within 10^-d of the root itself, relative to the root:
// the root lies between answer/(1 + 10^-d) and answer/(1 − 10^-d), which the
// signs of p there decide. upper picks the larger of two real roots; a double
// root is the vertex, compared directly.
bool RootWithin(const Rational& answer, int d, bool upper, const Rational& a, const Rational& b, const Rational& c) {
    const Rational epsilon = Rational::Pow10(-d);
    if ((b * b - Rational(4) * a * c).IsZero()) {
        const Rational vertex = -b / (Rational(2) * a);
        return (answer - vertex).Abs() <= epsilon * vertex.Abs();
    }
    Rational low = answer / (Rational(1) + epsilon), high = answer / (Rational(1) - epsilon);
    if (high < low) std::swap(low, high);
    return RootAgainst(upper, low, a, b, c) >= 0 && RootAgainst(upper, high, a, b, c) <= 0;
}

// The right digits the rows count for real roots: d digits when the answer
// lies within 10^-d of the root and, below the cap of 19, not within
// 10^-(d+1); 20 for the root's own rounding (truth, the exact row's value).
void ExpectDigits(const std::string& label, const json& row, const char* root, const Rational& truth, bool upper,
                  const Rational& a, const Rational& b, const Rational& c) {
    const auto answer = Value(row[std::string(root) + "_value"], "real");
    const auto imaginary = Value(row[std::string(root) + "_value"], "imaginary");
    const json& digits = row[std::string(root) + "_digits"];
    if (!answer || !imaginary || !imaginary->IsZero() || !digits.is_number_integer() || truth.IsZero()) return;
    const int d = digits.get<int>();
    if (*answer == truth) {
        EXPECT_EQ(d, 20) << label;
        return;
    }
    // Zero digits stands for anything from a tenth up.
    if (d > 0) {
        EXPECT_TRUE(RootWithin(*answer, d, upper, a, b, c)) << label << " " << root << ": " << d << " digits";
    }
    if (d < 19) {
        EXPECT_FALSE(RootWithin(*answer, d + 1, upper, a, b, c)) << label << " " << root << ": " << d << " digits";
    }
}

void CheckExactRow(const std::string& label, const json& answer) {
    const json& exact = Row(answer, "exact");
    const json& button2 = Row(answer, "button2");
    ASSERT_TRUE(button2.contains("trace")) << label;
    const auto a = Stored(button2["trace"], "CoefA"), b = Stored(button2["trace"], "CoefB"),
               c = Stored(button2["trace"], "CoefC");
    if (!a || !b || !c) {
        // A coefficient the locale reading refuses leaves nothing to solve.
        EXPECT_EQ(exact["kind"], "failure") << label;
        return;
    }
    const auto x1 = Value(exact["x1_value"], "real"), y1 = Value(exact["x1_value"], "imaginary");
    const auto x2 = Value(exact["x2_value"], "real"), y2 = Value(exact["x2_value"], "imaginary");
    const std::string kind = exact["kind"];
    if (a->IsZero()) {
        if (b->IsZero()) {
            EXPECT_EQ(kind, c->IsZero() ? "every" : "none") << label;
            EXPECT_TRUE(exact["x1_value"].is_null()) << label;
            return;
        }
        ASSERT_EQ(kind, "linear") << label;
        ASSERT_TRUE(x1) << label;
        ExpectRounded(label + " linear root", *x1, -*c / *b);
        EXPECT_EQ(y1, Rational(0)) << label;
        return;
    }
    const Rational d = *b * *b - Rational(4) * *a * *c;
    const Rational vertex = -*b / (Rational(2) * *a);
    ASSERT_TRUE(x1 && x2 && y1 && y2) << label << ": " << exact.dump();
    if (d.IsZero()) {
        ASSERT_EQ(kind, "double") << label;
        ExpectRounded(label + " double root", *x1, vertex);
        EXPECT_EQ(*x2, *x1) << label;
    } else if (d.Sign() < 0) {
        ASSERT_EQ(kind, "complex_pair") << label;
        ExpectRounded(label + " real part", *x1, vertex);
        EXPECT_EQ(*x2, *x1) << label;
        // x1's imaginary part is √(−D)/2a, of a's sign; |y|² = −D/4a².
        EXPECT_EQ(y1->Sign(), a->Sign()) << label;
        EXPECT_EQ(*y2, -*y1) << label;
        const Rational square = -d / (Rational(4) * *a * *a);
        const RoundingInterval interval = IntervalOf(y1->Abs(), kExtended);
        const int below = Compare(interval.low * interval.low, square);
        const int above = Compare(square, interval.high * interval.high);
        const bool inside = below <= 0 && above <= 0 && (interval.ends_included || (below != 0 && above != 0));
        EXPECT_TRUE(inside) << label << ": imaginary part " << y1->Approximate();
    } else {
        ASSERT_EQ(kind, "two_real") << label;
        EXPECT_EQ(*y1, Rational(0)) << label;
        EXPECT_EQ(*y2, Rational(0)) << label;
        // x1 = (−b + √D)/2a is the larger root for a > 0, the smaller else.
        const bool x1_upper = a->Sign() > 0;
        ExpectRealRoot(label + " x1", *x1, x1_upper, *a, *b, *c);
        ExpectRealRoot(label + " x2", *x2, !x1_upper, *a, *b, *c);
    }
    if (y1 && y1->IsZero()) {
        for (const json& row : answer["rows"]) {
            if (row["method"] == "exact") continue;
            const std::string name = label + " " + row["method"].get<std::string>();
            ExpectDigits(name, row, "x1", *x1, a->Sign() > 0, *a, *b, *c);
            ExpectDigits(name, row, "x2", *x2, a->Sign() < 0, *a, *b, *c);
        }
    }
}

#ifdef __EMSCRIPTEN__
constexpr int kGeneratedTriples = 200;
#else
constexpr int kGeneratedTriples = 400;
#endif

// The digits are counted against the root, not its rounding: the stable
// formula's x1 here lies 5,3E-20 from the root, 19 digits, though the rounded
// root it differs from lies farther.
TEST(LabCompareTest, DigitsCountAgainstTheRootItself) {
    jsonl::JsonlSession session(TFormatSettings{u'.'});
    const json answer = Compare(session, "126", "-833", "-5.9247E8", '.');
    EXPECT_NE(Row(answer, "stable")["x1_value"], Row(answer, "exact")["x1_value"]);
    EXPECT_EQ(Row(answer, "stable")["x1_digits"], 19);
    EXPECT_EQ(Row(answer, "stable")["x2_digits"], 20);
    for (const char* button : kButtons) EXPECT_EQ(Row(answer, button)["x1_digits"], 16) << button;
}

// Where the reference rows cannot read the coefficients, nothing can judge a
// row's kind: not even button 3's, which reads them with a point and solves.
// Each failed row keeps the program's text and names the step that failed.
TEST(LabCompareTest, UnreadableCoefficientsAreNotJudged) {
    jsonl::JsonlSession session(TFormatSettings{u','});
    const json answer = Compare(session, "0.5", "-1E8", "2.25", ',');
    const struct {
        const char* method;
        const char* kind;
        const char* kind_cell;
    } rows[] = {
        {"button1", "failure",
         "selhalo v kroku 2: číslo z pole a nejde přečíst\n(hlášení programu: EConvertError: '0.5' is not a valid "
         "floating point value)"},
        {"button2", "failure",
         "selhalo v kroku 2: číslo z pole a nejde přečíst\n(hlášení programu: EConvertError: '0.5' is not a valid "
         "floating point value)"},
        {"button3", "two_real", "dva různé reálné kořeny"},
        {"stable", "failure",
         "selhalo při čtení koeficientu a\n(hlášení programu: EConvertError: '0.5' is not a valid floating point "
         "value)"},
    };
    for (const auto& expected : rows) {
        const json& row = Row(answer, expected.method);
        EXPECT_EQ(row["kind"], expected.kind) << expected.method;
        EXPECT_EQ(row["kind_judged"], false) << expected.method;
        EXPECT_EQ(row["kind_right"], false) << expected.method;
        EXPECT_EQ(row["cells"][3], expected.kind_cell) << expected.method;
        EXPECT_EQ(row["cells"][4], "nelze posoudit") << expected.method;
        EXPECT_EQ(row["cells"][5], "–") << expected.method;
    }
    EXPECT_EQ(Row(answer, "button3")["x1"], "200000000");
    EXPECT_EQ(Row(answer, "exact")["cells"][4], "–");
    EXPECT_EQ(Row(answer, "exact")["kind_judged"], false);
    // Read with the comma the same rows are judged again.
    const json read = Compare(session, "0,5", "-1E8", "2,25", ',');
    for (const auto& expected : rows) EXPECT_EQ(Row(read, expected.method)["kind_judged"], true) << expected.method;
    EXPECT_EQ(Row(read, "button3")["cells"][4], "ne");
}

TEST(LabCompareTest, ExactRootsAreWithinHalfAnUlp) {
    jsonl::JsonlSession session(TFormatSettings{u','});
    for (const auto& row : kGoldenRows)
        CheckExactRow(std::string(row.a) + " " + row.b + " " + row.c, Compare(session, row.a, row.b, row.c, ',', true));

    std::map<std::string, int> kinds;
    for (const auto& click : GeneratedClicks(77001, kGeneratedTriples)) {
        const json answer = Compare(session, click.a, click.b, click.c, click.separator, true);
        ++kinds[Row(answer, "exact")["kind"]];
        CheckExactRow("\"" + click.a + "\" \"" + click.b + "\" \"" + click.c + "\" with '" +
                          std::string(1, click.separator) + "'",
                      answer);
    }
    for (const char* kind : {"two_real", "complex_pair", "linear", "failure"})
        EXPECT_GT(kinds[kind], 0) << "no exact row of kind " << kind;
}

// With b = 0 the roots are ±√(−c/a): whole when D is a square, where q is
// exact, and in every format the lab offers as in the program's.
TEST(LabCompareTest, ExactRootsWithoutALinearTerm) {
    jsonl::JsonlSession session(TFormatSettings{u'.'});
    const struct {
        const char *a, *c, *x1, *x2;  // the exact row's real roots in half, if two
    } cases[] = {
        {"1", "-4", "4000", "c000"},   // D = 16: ±2
        {"4", "-1", "3800", "b800"},   // D = 16: ±0,5
        {"-1", "9", "c200", "4200"},   // D = 36: ∓3
        {"1", "-2", "3da8", "bda8"},   // √8, no square: ±1,414…
        {"1", "4", nullptr, nullptr},  // complex: ±2i
        {"3", "0", nullptr, nullptr},  // D = 0: the double root 0
    };
    for (const auto& row : cases) {
        const std::string label = std::string(row.a) + " 0 " + row.c;
        CheckExactRow(label, Compare(session, row.a, "0", row.c, '.', true));
        const json request = {{"op", "compare"}, {"a", row.a}, {"b", "0"}, {"c", row.c}, {"format", "half"}};
        const json answer = json::parse(session.Answer(request.dump()));
        ASSERT_FALSE(answer.contains("error")) << label << ": " << answer.dump();
        if (!row.x1) continue;
        const json& exact = Row(answer, "exact");
        EXPECT_EQ(exact["x1_value"]["real"], std::string(row.x1)) << label;
        EXPECT_EQ(exact["x2_value"]["real"], std::string(row.x2)) << label;
    }
}

// Each table in the answers carries, beside its headings, one flag per column
// that says whether the page shows it only on request: the lab's own.
TEST(LabCompareTest, ColumnsOnRequestAreTheLabs) {
    const auto flags = [](const std::vector<lab::LabColumn>& columns) {
        json out = json::array();
        for (const auto& column : columns) out.push_back(column.on_request);
        return out;
    };
    const json comparison = flags(lab::ComparisonColumns()), trace = flags(lab::TraceColumns());
    ASSERT_EQ(trace, json::parse("[false,false,false,false,false,true,true,true]"));
    jsonl::JsonlSession session(TFormatSettings{u'.'});
    const json texts = json::parse(session.Answer(R"({"op":"lab_texts"})"));
    EXPECT_EQ(texts["comparison_on_request"], comparison);
    EXPECT_EQ(texts["trace_on_request"], trace);
    EXPECT_EQ(texts["trace_columns"].size(), trace.size());
    const json answer = Compare(session, "1", "100000000", "1", ',', true);
    EXPECT_EQ(answer["on_request"], comparison);
    EXPECT_EQ(answer["columns"], texts["comparison_columns"]);
    for (const char* button : kButtons) {
        EXPECT_EQ(Row(answer, button)["trace"]["on_request"], trace) << button;
        EXPECT_EQ(Row(answer, button)["trace"]["columns"], texts["trace_columns"]) << button;
    }
    const json sheet = json::parse(session.Answer(R"({"op":"worksheet","text":"1; 2; 1"})"));
    EXPECT_EQ(sheet["cases"][0]["on_request"], comparison);
}

// Each example names the format it is compared in, as the formats op names
// it, or null for the program's own; compared so, it is the example's.
TEST(LabCompareTest, ExamplesNameTheirFormat) {
    jsonl::JsonlSession session(TFormatSettings{u'.'});
    const json examples = json::parse(session.Answer(R"({"op":"lab_texts"})"))["examples"];
    json names = json::array();
    const json formats = json::parse(session.Answer(R"({"op":"formats"})"));
    for (const json& format : formats["formats"]) names.push_back(format["name"]);
    const std::vector<lab::LabCase> golden = lab::GoldenCases();
    ASSERT_EQ(examples.size(), golden.size());
    for (std::size_t k = 0; k < golden.size(); ++k) {
        const json& format = examples[k].at("format");
        SCOPED_TRACE(examples[k].dump());
        if (!golden[k].format) {
            EXPECT_TRUE(format.is_null());
            continue;
        }
        ASSERT_TRUE(format.is_string());
        EXPECT_EQ(format, lab::Traits(*golden[k].format).name);
        EXPECT_NE(std::find(names.begin(), names.end(), format), names.end());
        json request = {{"op", "compare"},
                        {"a", examples[k]["a"]},
                        {"b", examples[k]["b"]},
                        {"c", examples[k]["c"]},
                        {"format", format}};
        EXPECT_EQ(json::parse(session.Answer(request.dump())).at("format").at("name"), format);
    }
}

}  // namespace
}  // namespace kvadrat::lab_check
