// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of the lab's own formulas, as the JSON lines give them to the
// fronts: every row that computes has them, the marks sit on the steps the
// diagnosis names, and the cells say what a student checks by hand. Also the
// kind both formulas give when their roots underflow, and how the lab's rows
// write a complex pair and a zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "jsonl/jsonl.h"
#include "lab/compare/compare.h"
#include "lab/compare/row_view.h"
#include "lab/numbers/format.h"
#include "lab/texts/lab_text.h"
#include "solver/format_settings.h"
#include "solver/utf.h"

namespace kvadrat::lab_check {
namespace {

using nlohmann::json;

json Ask(const json& request) {
    jsonl::JsonlSession session(TFormatSettings{u','});
    return json::parse(session.Answer(request.dump()));
}

json Compare(const std::string& a, const std::string& b, const std::string& c, const std::optional<std::string>& format,
             bool trace = true) {
    json request = {{"op", "compare"}, {"a", a}, {"b", b}, {"c", c}, {"separator", ","}};
    if (trace) request["trace"] = true;
    if (format) request["format"] = *format;
    return Ask(request);
}

const json& Row(const json& answer, const std::string& method) {
    for (const json& row : answer["rows"])
        if (row["method"] == method) return row;
    ADD_FAILURE() << "no row " << method << " in " << answer.dump();
    return answer;
}

// A cell as a test writes it: the no-break spaces of digit groups as spaces.
std::string Plain(std::string text) {
    const std::string nbsp = "\u00A0";
    for (std::size_t at = text.find(nbsp); at != std::string::npos; at = text.find(nbsp, at)) text.replace(at, 2, " ");
    return text;
}

// The whole lesson of 1; 100; 1 in binary16: D = 10 000 − 4 = 9 996 does not
// fit eleven bits and rounds to 10 000 (half an ulp, 4), so √D is exactly
// 100, and √D − b = 100 − 100 loses every bit: x1 = 0. The diagnosis marks
// the rounding and the cancellation on those very steps.
TEST(FormulaStepsTest, HalfTextbookShowsTheRoundedDiscriminantAndTheCancellation) {
    const json answer = Compare("1", "100", "1", "binary16");
    const json& textbook = Row(answer, "textbook");
    ASSERT_TRUE(textbook.contains("trace")) << textbook.dump();
    const json& trace = textbook["trace"];
    EXPECT_EQ(trace["format"], "half");
    // Step, expression, result, error, lost bits, operands, image, line.
    const std::vector<std::vector<std::string>> expected = {
        {"1", "b·b", "10 000", "0 (přesně)", "–", "100 × 100", "70e2", "D = b² − 4·a·c"},
        {"2", "4·a", "4", "0 (přesně)", "–", "4 × 1", "4400", "D = b² − 4·a·c"},
        {"3", "4·a·c", "4", "0 (přesně)", "–", "4 × 1", "4400", "D = b² − 4·a·c"},
        {"4", "b·b − 4·a·c", "10 000", "0,5 ulp ≈ 4", "0 z 11", "10 000 − 4", "70e2", "D = b² − 4·a·c"},
        {"5", "√D", "100", "0 (přesně)", "–", "√10 000", "5640", "x1 = (√D − b)/(2·a)"},
        {"6", "√D − b", "0", "0 (přesně)", "11 z 11; nezbyl žádný bit, žádná platná číslice", "100 − 100", "0000",
         "x1 = (√D − b)/(2·a)"},
        {"7", "2·a", "2", "0 (přesně)", "–", "2 × 1", "4000", "x1 = (√D − b)/(2·a)"},
        {"8", "(√D − b)/(2·a)", "0", "0 (přesně)", "–", "0 ÷ 2", "0000", "x1 = (√D − b)/(2·a)"},
    };
    ASSERT_EQ(trace["steps"].size(), 12u);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        std::vector<std::string> cells;
        for (const json& cell : trace["steps"][k]["cells"]) cells.push_back(Plain(cell));
        EXPECT_EQ(cells, expected[k]) << "step " << k + 1;
    }
    // The images are half's: D's operands 10 000 and 4, its result 10 000.
    const json& d = trace["steps"][3];
    EXPECT_EQ(d["left"], "70e2");
    EXPECT_EQ(d["right"], "4400");
    EXPECT_EQ(d["result"], "70e2");
    EXPECT_EQ(d["error_ulps"], "0.5");
    EXPECT_EQ(trace["steps"][5]["cancelled_bits"], 11);
    EXPECT_EQ(textbook["x1"], "0");
    // The diagnosis names steps 4 and 6 of this trace, marked there.
    const json& diagnosis = textbook["diagnosis"];
    EXPECT_EQ(diagnosis["traced"], true);
    EXPECT_EQ(diagnosis["cause"]["step"], 4);
    EXPECT_EQ(diagnosis["magnifier"]["step"], 6);
    EXPECT_EQ(trace["marked"], json::parse(R"([{"step":4,"marks":[{"name":"cause","key":"cause_mark"}]},
                                               {"step":6,"marks":[{"name":"magnifier","key":"magnifier_mark"}]}])"));
}

// With traces asked for, every row that computes has its steps and the exact
// row none; without, no row has any. Each mark sits on a step of the trace
// whose expression is the one the diagnosis names.
TEST(FormulaStepsTest, EveryComputingRowHasItsStepsMarkedAsItsDiagnosisSays) {
    const std::vector<std::vector<std::string>> cases = {
        {"1", "100", "1"}, {"1", "100000000", "1"}, {"7778742049", "-9615053952", "2971215073"},
        {"1", "1", "1"},   {"0", "1", "1"},         {"1", "300", "1"},
        {"-1", "0", "-1"}, {"1", "-2", "1"},        {"14000", "0,00027", "-0"},
        {"1", "x", "1"},   {"1E-40", "1", "1E-40"}, {"3", "-7,1", "4,2"},
    };
    int marked = 0, lab_traces = 0;
    for (const auto& c : cases) {
        std::vector<std::optional<std::string>> formats = {std::nullopt};
        for (const lab::Format format : lab::AllFormats()) formats.emplace_back(lab::Traits(format).name);
        for (const auto& format : formats) {
            SCOPED_TRACE(c[0] + "; " + c[1] + "; " + c[2] + " in " + format.value_or("the program's format"));
            const json untraced = Compare(c[0], c[1], c[2], format, false);
            for (const json& row : untraced["rows"]) EXPECT_FALSE(row.contains("trace")) << row["method"];
            const json answer = Compare(c[0], c[1], c[2], format);
            // The exact roots, of the stored and of the typed equation, are no computation.
            const bool read = answer["rows"].back()["kind"] != "failure";
            for (const json& row : answer["rows"]) {
                const std::string method = row["method"];
                const bool computes = method != "exact" && method != "typed" && (method.starts_with("button") || read);
                ASSERT_EQ(row.contains("trace"), computes) << method;
                if (!computes) continue;
                const json& steps = row["trace"]["steps"];
                EXPECT_FALSE(steps.empty()) << method;
                if (!method.starts_with("button")) {
                    ++lab_traces;
                    EXPECT_EQ(row["trace"]["format"], format.value_or("extended")) << method;
                    for (const json& step : steps) {
                        EXPECT_NE(step["code"], "") << method;
                        // Not C++: the formulas as a student writes them.
                        const std::string text =
                            step["expression"].get<std::string>() + step["code"].get<std::string>();
                        EXPECT_EQ(text.find_first_of("*"), std::string::npos) << text;
                        EXPECT_EQ(text.find("Sqrt"), std::string::npos) << text;
                    }
                }
                const json& d = row["diagnosis"];
                for (const json& mark : row["trace"]["marked"]) {
                    const int step = mark["step"];
                    ASSERT_GE(step, 1);
                    ASSERT_LE(step, static_cast<int>(steps.size()));
                    ASSERT_TRUE(d.is_object());
                    EXPECT_EQ(d["traced"], true);
                    for (const json& said : mark["marks"]) {
                        const json& named = d[said["name"].get<std::string>()];
                        EXPECT_EQ(named["step"], step);
                        // A button's text that did not convert is a step without one.
                        if (!named["expression"].get<std::string>().empty() || !method.starts_with("button"))
                            EXPECT_EQ(named["expression"], steps[static_cast<std::size_t>(step - 1)]["expression"]);
                        ++marked;
                    }
                }
            }
        }
    }
    EXPECT_GT(lab_traces, 100);
    EXPECT_GT(marked, 40);
}

// 14000·x² + 0,00027·x − 0 in binary16: D = b² > 0, but both roots underflow
// to zero. Both formulas judge the kind by D's sign, as the buttons branch
// on it, and say two roots; and so do they where D is zero or negative.
TEST(FormulaStepsTest, BothFormulasTakeTheKindFromTheDiscriminantsSign) {
    struct Case {
        const char *a, *b, *c, *format, *kind;
    };
    const Case cases[] = {
        {"14000", "0.00027", "-0", "half", "two_real"},
        {"14000", "0.00027", "0", "binary16", "two_real"},
        {"1", "2", "1", "half", "double"},
        {"1", "1", "1", "single", "complex_pair"},
        {"1", "100", "1", "half", "two_real"},
        {"1", "-2", "1", "quad", "double"},
        {"1E-30", "1E-20", "0", "single", "two_real"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "; " + c.b + "; " + c.c + " in " + c.format);
        jsonl::JsonlSession session(TFormatSettings{u'.'});
        const json answer = json::parse(session.Answer(
            json{{"op", "compare"}, {"a", c.a}, {"b", c.b}, {"c", c.c}, {"format", c.format}, {"trace", true}}.dump()));
        for (const char* method : {"textbook", "stable"}) {
            const json& row = Row(answer, method);
            EXPECT_EQ(row["kind"], c.kind) << method;
            // D's own step says the sign the kind follows.
            const json& d = row["trace"]["steps"][3];
            ASSERT_EQ(d["expression"], "b·b − 4·a·c");
        }
    }
}

// The lab's rows write a pair as a student does, the imaginary part's sign
// with the operation and a true minus sign, as between the operands of a
// step; a zero root is 0 whatever its sign bit; the buttons' boxes keep the
// program's own texts.
TEST(FormulaStepsTest, LabRowsWriteAPairAndAZeroAsAStudentDoes) {
    struct Case {
        const char *a, *b, *c;
        std::optional<std::string> format;
        const char *method, *x1, *x2;
    };
    const Case cases[] = {
        {"7778742049", "-9615053952", "2971215073", std::nullopt, "exact", "0,618033988749895 + 1,28555490553714E-10·i",
         "0,618033988749895 − 1,28555490553714E-10·i"},
        // a < 0: √(−D)/2a is negative, and x1 = re + im·i says it so.
        {"-1", "0", "-1", std::nullopt, "stable", "0 − 1·i", "0 + 1·i"},
        {"-1", "0", "-1", "half", "textbook", "0 − 1·i", "0 + 1·i"},
        // √3 = 1,732 421 875 in eleven bits, halved: five digits tell it apart.
        {"1", "1", "1", "half", "stable", "-0,5 + 0,866 21·i", "-0,5 − 0,866 21·i"},
        {"14000", "0,00027", "-0", "half", "textbook", "0", "0"},
        {"14000", "0,00027", "-0", "half", "stable", "0", "0"},
        {"1", "5", "0", std::nullopt, "stable", "0", "-5"},
        {"1", "5", "0", "single", "exact", "0", "-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "; " + c.b + "; " + c.c + " " + c.method);
        const json answer = Compare(c.a, c.b, c.c, c.format);
        const json& row = Row(answer, c.method);
        EXPECT_EQ(Plain(row["x1"]), c.x1);
        EXPECT_EQ(Plain(row["x2"]), c.x2);
        EXPECT_EQ(Plain(row["cells"][1]), c.x1);
    }
    // The buttons' boxes as the program writes them.
    const json program = Compare("-1", "0", "-1", std::nullopt);
    const json& button = Row(program, "button2");
    EXPECT_EQ(button["x1"], "0+i-1");
}

// Every name a front shows a format by, in any case, and nothing else.
TEST(FormulaStepsTest, AFormatGoesByEitherNameInAnyCase) {
    for (const lab::FormatTraits& traits : lab::kFormatTraits) {
        std::string upper(traits.standard);
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; });
        for (const std::string& name : {std::string(traits.name), std::string(traits.standard), upper}) {
            EXPECT_EQ(lab::FormatNamed(name), traits.format) << name;
            EXPECT_EQ(Compare("1", "2", "1", name, false)["format"]["name"], traits.name) << name;
        }
    }
    for (const char* name : {"", "binary 16", "half ", "fp16", "binary6", "extended80", "bfloat"}) {
        EXPECT_EQ(lab::FormatNamed(name), std::nullopt) << name;
        EXPECT_TRUE(Compare("1", "2", "1", std::string(name), false).contains("error")) << name;
    }
}

}  // namespace
}  // namespace kvadrat::lab_check
