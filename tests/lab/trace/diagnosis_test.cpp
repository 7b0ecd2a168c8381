// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnosis of the comparison's rows, checked by a replay of its own:
// each button's traced click redone in exact rationals from the operands its
// answer shows, followed by the code's names, once with each step's rounding
// alone put back. The cause the lab names must be the rounding that alone
// accounts for the error (or turns the discriminant's sign), its magnifier a
// cancellation between it and what went wrong.
#include <gmp.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jsonl/jsonl.h"
#include "lab/compare/compare.h"
#include "lab/compare/format_compare.h"
#include "rational.h"
#include "solver/format_settings.h"
#include "solver/procedures.h"
#include "solver/text_to_real.h"
#include "trace_checker.h"

namespace kvadrat::lab_check {
namespace {

using nlohmann::json;

// √x for x ≥ 0 to far more bits than any error here needs: floor(√(x·4^k))/2^k.
Rational SquareRoot(const Rational& x) {
    constexpr unsigned long kBits = 1500;
    mpz_t n;
    mpz_init(n);
    mpz_mul(n, mpq_numref(x.get()), mpq_denref(x.get()));
    mpz_mul_2exp(n, n, 2 * kBits);
    mpz_sqrt(n, n);
    Rational root;
    mpq_set_num(root.get(), n);
    mpz_set(n, mpq_denref(x.get()));
    mpz_mul_2exp(n, n, kBits);
    mpq_set_den(root.get(), n);
    mpq_canonicalize(root.get());
    mpz_clear(n);
    return root;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Bare(std::string text) {
    text = Trim(text);
    while (Enclosed(text)) text = Trim(text.substr(1, text.size() - 2));
    return text;
}

// A binary expression's two sides, at the last operator of the lowest
// precedence outside parentheses.
std::optional<std::pair<std::string, std::string>> Sides(const std::string& text) {
    for (const std::string ops : {"+-", "*/"}) {
        int depth = 0;
        std::optional<std::size_t> at;
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
            if (depth == 0 && i > 0 && text[i - 1] == ' ' && text[i + 1] == ' ' &&
                ops.find(text[i]) != std::string::npos)
                at = i;
        }
        if (at) return std::pair{Trim(text.substr(0, *at)), Trim(text.substr(*at + 1))};
    }
    return std::nullopt;
}

// One operand: a given rational or ±(an earlier operation's result).
struct Source {
    int op = -1;
    int sign = 1;
    Rational given;
};

struct Op {
    std::string kind, expression, target;
    int number;  // in the trace, from 1
    Source left, right;
    Rational result;
    bool failed;
    long cancelled_bits;
};

Rational H80(const json& step, const char* field) {
    const auto image = ParseH80(step.value(field, ""));
    EXPECT_TRUE(image && image->kind == Image::Class::Finite) << step.dump();
    return image ? image->value : Rational();
}

// The click's operations with their operands followed by the code's names.
class Computation {
public:
    explicit Computation(const json& steps) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const json& step = steps[i];
            const std::string kind = step.value("kind", "");
            if (kind != "+" && kind != "-" && kind != "*" && kind != "/" && kind != "sqrt" && kind != "store") continue;
            const std::string expression = step.value("expression", "");
            const bool failed = !step["failure"].is_null();
            if (kind == "store" &&
                (expression.find("LocaleTextToReal(") != std::string::npos || expression.ends_with("read.value)"))) {
                coefficients_[step["target"]] = H80(step, "result");
                continue;
            }
            Op op{kind,
                  expression,
                  step.value("target", ""),
                  static_cast<int>(i) + 1,
                  {},
                  {},
                  failed ? Rational() : H80(step, "result"),
                  failed,
                  step.value("cancelled_bits", 0L)};
            std::string left = expression, right;
            if (kind == "sqrt") left = expression.substr(5, expression.size() - 6);
            if (kind == "store") left = expression.substr(expression.find(", ") + 2, std::string::npos);
            if (kind == "store") left.pop_back();
            if (kind != "sqrt" && kind != "store") {
                const auto sides = Sides(Bare(expression));
                EXPECT_TRUE(sides) << expression;
                if (!sides) return;
                std::tie(left, right) = *sides;
            }
            op.left = Resolve(left);
            if (!right.empty()) op.right = Resolve(right);
            // The operands followed so are the ones the trace shows.
            EXPECT_EQ(Program(op.left), H80(step, "left")) << op.number << " " << left;
            if (!right.empty()) {
                EXPECT_EQ(Program(op.right), H80(step, "right")) << op.number << " " << right;
            }
            const int index = static_cast<int>(ops_.size());
            names_[expression] = index;
            const std::string code = step.value("code", "");
            if (code.starts_with("const Extended ") && code.ends_with(" = " + expression + ";"))
                names_[code.substr(15, code.find(" = ") - 15)] = index;
            if (kind == "store") names_["Extended(" + op.target + ")"] = index;
            ops_.push_back(std::move(op));
        }
    }

    const std::vector<Op>& Ops() const { return ops_; }
    int Index(int number) const {
        for (std::size_t k = 0; k < ops_.size(); ++k)
            if (ops_[k].number == number) return static_cast<int>(k);
        return -1;
    }
    int Stored(const std::string& target) const {
        for (std::size_t k = 0; k < ops_.size(); ++k)
            if (ops_[k].kind == "store" && ops_[k].target == target) return static_cast<int>(k);
        return -1;
    }
    bool DependsOn(int op, int on) const {
        if (op == on) return true;
        if (op < 0) return false;
        const Op& o = ops_[static_cast<std::size_t>(op)];
        return DependsOn(o.left.op, on) || DependsOn(o.right.op, on);
    }

    // Every value with exact arithmetic, but for op rounded, which keeps its
    // rounding as the program had it; none past a step exact values cannot take.
    std::vector<std::optional<Rational>> Replay(int rounded) const {
        std::vector<std::optional<Rational>> v(ops_.size());
        for (std::size_t k = 0; k < ops_.size() && !ops_[k].failed; ++k) {
            const auto value = [&v](const Source& s) -> std::optional<Rational> {
                if (s.op < 0) return s.given;
                if (!v[static_cast<std::size_t>(s.op)]) return std::nullopt;
                return s.sign < 0 ? -*v[static_cast<std::size_t>(s.op)] : *v[static_cast<std::size_t>(s.op)];
            };
            const auto x = value(ops_[k].left), y = value(ops_[k].right);
            if (!x || !y) break;
            const auto outcome = Exactly(ops_[k].kind, *x, *y);
            if (!outcome) break;
            v[k] = *outcome;
            if (static_cast<int>(k) == rounded) v[k] = *v[k] + Rounding(k);
        }
        return v;
    }

    // The program's result less the exact outcome of its own operands.
    Rational Rounding(std::size_t k) const {
        const Op& op = ops_[k];
        return op.result - *Exactly(op.kind, Program(op.left), Program(op.right));
    }

    Rational Program(const Source& s) const {
        if (s.op < 0) return s.given;
        const Rational& r = ops_[static_cast<std::size_t>(s.op)].result;
        return s.sign < 0 ? -r : r;
    }

private:
    static std::optional<Rational> Exactly(const std::string& kind, const Rational& x, const Rational& y) {
        if (kind == "+") return x + y;
        if (kind == "-") return x - y;
        if (kind == "*") return x * y;
        if (kind == "/") return y.IsZero() ? std::nullopt : std::optional<Rational>(x / y);
        if (kind == "sqrt") return x.Sign() < 0 ? std::nullopt : std::optional<Rational>(SquareRoot(x));
        return x;
    }

    Source Resolve(std::string text) const {
        text = Bare(text);
        if (text == "kFour" || text == "kTwo") return {-1, 1, Rational(text == "kFour" ? 4 : 2)};
        const std::map<std::string, std::string> coefficient = {{"a", "CoefA"}, {"b", "CoefB"}, {"c", "CoefC"}};
        if (const auto it = coefficient.find(text); it != coefficient.end())
            return {-1, 1, coefficients_.at(it->second)};
        if (text.front() == '-' && !Sides(text)) {
            Source inner = Resolve(text.substr(1));
            inner.sign = -inner.sign;
            inner.given = -inner.given;
            return inner;
        }
        const auto it = names_.find(text);
        EXPECT_NE(it, names_.end()) << "\"" << text << "\" names nothing computed before";
        return {it == names_.end() ? -1 : it->second, 1, Rational()};
    }

    std::map<std::string, Rational> coefficients_;
    std::map<std::string, int> names_;
    std::vector<Op> ops_;
};

// The error of a replay's measured values against the exact replay's.
std::optional<std::vector<Rational>> Errors(const std::vector<std::optional<Rational>>& run,
                                            const std::vector<std::optional<Rational>>& exact,
                                            const std::vector<int>& measured) {
    std::vector<Rational> out;
    for (const int m : measured) {
        if (!run[static_cast<std::size_t>(m)] || !exact[static_cast<std::size_t>(m)]) return std::nullopt;
        out.push_back(*run[static_cast<std::size_t>(m)] - *exact[static_cast<std::size_t>(m)]);
    }
    return out;
}

Rational Dot(const std::vector<Rational>& x, const std::vector<Rational>& y) {
    Rational sum;
    for (std::size_t k = 0; k < x.size(); ++k) sum = sum + x[k] * y[k];
    return sum;
}

Rational Miss(const std::vector<Rational>& whole, const std::vector<Rational>& part) {
    std::vector<Rational> difference;
    for (std::size_t k = 0; k < whole.size(); ++k) difference.push_back(whole[k] - part[k]);
    return Dot(difference, difference);
}

// Checks one button row's diagnosis against the replay of its trace.
void CheckAgainstReplay(const json& row) {
    SCOPED_TRACE(row["method"].get<std::string>() + ": " + row["diagnosis"].dump());
    const json& d = row["diagnosis"];
    const Computation computation(row["trace"]["steps"]);
    const auto& ops = computation.Ops();
    const std::string harm = d["harm"];
    std::vector<int> measured;
    if (harm == "digits") {
        const bool complex = computation.Stored("ImagPart") >= 0;
        const std::string root = d["root"];
        measured = complex ? std::vector<int>{computation.Stored("RealPart"), computation.Stored("ImagPart")}
                           : std::vector<int>{computation.Stored(root == "x1" ? "RootX1" : "RootX2")};
    } else if (harm == "kind") {
        int discriminant = computation.Stored("Discriminant");
        for (std::size_t k = 0; discriminant < 0 && k < ops.size(); ++k)
            if (ops[k].kind == "sqrt") discriminant = ops[k].left.op;
        measured = {discriminant};
    } else {
        // A failure: its step is the last, and the operand it failed on.
        ASSERT_TRUE(d["failed"].is_object());
        EXPECT_EQ(ops.back().number, d["failed"]["step"]);
        EXPECT_TRUE(ops.back().failed);
        const Source& critical = ops.back().kind == "/" ? ops.back().right : ops.back().left;
        if (d["cause"].is_null()) {
            // No rounding to blame: the exact operand fails the same way.
            const auto exact = computation.Replay(-1);
            if (critical.op >= 0 && exact[static_cast<std::size_t>(critical.op)]) {
                const Rational value = *exact[static_cast<std::size_t>(critical.op)] * Rational(critical.sign);
                if (ops.back().kind == "sqrt") {
                    EXPECT_LT(value.Sign(), 0);
                } else if (ops.back().kind == "/") {
                    EXPECT_TRUE(value.IsZero());
                }
            }
            return;
        }
        measured = {critical.op};
    }
    for (const int m : measured) ASSERT_GE(m, 0);
    ASSERT_TRUE(d["cause"].is_object());
    const int cause = computation.Index(d["cause"]["step"]);
    ASSERT_GE(cause, 0);
    EXPECT_EQ(ops[static_cast<std::size_t>(cause)].expression, d["cause"]["expression"]);

    const auto exact = computation.Replay(-1);
    std::vector<Rational> program;
    for (const int m : measured) program.push_back(ops[static_cast<std::size_t>(m)].result);
    std::vector<Rational> whole;
    for (std::size_t k = 0; k < measured.size(); ++k)
        whole.push_back(program[k] - *exact[static_cast<std::size_t>(measured[k])]);
    const Rational norm = Dot(whole, whole);
    ASSERT_FALSE(norm.IsZero());

    // Each rounding alone: what it leaves of the error unexplained.
    std::map<int, Rational> misses, projections;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        if (ops[k].failed || computation.Rounding(k).IsZero()) continue;
        const auto errors = Errors(computation.Replay(static_cast<int>(k)), exact, measured);
        if (!errors) continue;
        misses[ops[k].number] = Miss(whole, *errors) / norm;
        projections[ops[k].number] = Dot(whole, *errors) / norm;
    }
    const int cause_number = d["cause"]["step"];
    ASSERT_TRUE(misses.contains(cause_number)) << "the cause does not round";
    if (d["shares"].empty()) {
        // Alone within a tenth of the error, and no rounding comes closer.
        EXPECT_LE(misses[cause_number], Rational(1) / Rational(100));
        for (const auto& [number, miss] : misses) EXPECT_GE(miss, misses[cause_number]) << "step " << number;
    } else {
        // No rounding alone within a tenth; each sharing one projects a tenth
        // or more, the cause the most.
        for (const auto& [number, miss] : misses) EXPECT_GT(miss, Rational(1) / Rational(100)) << "step " << number;
        EXPECT_EQ(d["shares"][0]["step"], cause_number);
        for (const json& share : d["shares"]) {
            EXPECT_GE(projections[share["step"]], Rational(1) / Rational(10)) << share.dump();
            EXPECT_LE(projections[share["step"]], projections[cause_number]) << share.dump();
        }
    }
    if (harm == "kind") {
        // That rounding alone turns the discriminant's sign as the program's.
        const auto alone = computation.Replay(cause);
        const int m = measured[0];
        ASSERT_TRUE(alone[static_cast<std::size_t>(m)]);
        EXPECT_EQ(alone[static_cast<std::size_t>(m)]->Sign(), ops[static_cast<std::size_t>(m)].result.Sign());
        EXPECT_NE(exact[static_cast<std::size_t>(m)]->Sign(), ops[static_cast<std::size_t>(m)].result.Sign());
    }
    // The magnifier: the largest cancellation between the cause and what
    // was measured.
    long largest = 0;
    int largest_number = 0;
    for (std::size_t k = static_cast<std::size_t>(cause) + 1; k < ops.size(); ++k) {
        bool feeds = false;
        for (const int m : measured) feeds = feeds || computation.DependsOn(m, static_cast<int>(k));
        if (feeds && computation.DependsOn(static_cast<int>(k), cause) && ops[k].cancelled_bits > largest) {
            largest = ops[k].cancelled_bits;
            largest_number = ops[k].number;
        }
    }
    if (largest == 0) {
        EXPECT_TRUE(d["magnifier"].is_null());
    } else {
        ASSERT_TRUE(d["magnifier"].is_object());
        EXPECT_EQ(d["magnifier"]["step"], largest_number);
        EXPECT_EQ(d["magnifier"]["cancelled_bits"], largest);
    }
}

// The replay above follows the buttons' code; the lab's formulas write theirs
// as a student does and are checked against their own runs.
bool IsButton(const json& row) { return row["method"].get<std::string>().starts_with("button"); }

json Compare(const std::string& a, const std::string& b, const std::string& c) {
    jsonl::JsonlSession session(TFormatSettings{u','});
    const json request = {{"op", "compare"}, {"a", a}, {"b", b}, {"c", c}, {"trace", true}};
    return json::parse(session.Answer(request.dump()));
}

// What the lab should name, one row of the comparison each.
struct Expected {
    std::string a, b, c, method, harm;
    int cause = 0;  // 0: none
    std::string cause_expression, cause_error;
    int magnifier = 0;
    int cancelled_bits = 0;
    int failed = 0;
    std::size_t shares = 0;
};

const std::vector<Expected> kExpected = {
    // The root's rounding, magnified into x1's fifth digit.
    {"1", "100000000", "1", "button1", "digits", 11, "Sqrt(bb1 - kFour * a * c)", "-0.220931", 12, 52},
    {"1", "100000000", "1", "button2", "digits", 12, "Sqrt(Extended(Discriminant))", "-0.220931", 13, 52},
    // The subtraction drops 4 from 1E308; the double of D rounds it more.
    {"1", "1E154", "1", "button1", "digits", 10, "bb1 - kFour * a * c", "4.10454e-289", 12, 64},
    {"1", "1E154", "1", "button3", "digits", 11, "Store(Discriminant, bb - kFour * a * c)", "-0.31543", 13, 55},
    // D = −4 exactly: button 1 has no complex branch, and no rounding is to blame.
    {"2971215073", "-3672623806", "1134903170", "button1", "failure", 0, "", "", 0, 0, 11},
    // b·b is exact; 4·a·c rounds a tie and D comes out 0.
    {"7778742049", "-9615053952", "2971215073", "button1", "kind", 9, "kFour * a * c", "-0.5", 10, 64},
    {"7778742049", "-9615053952", "2971215073", "button2", "kind", 9, "kFour * a * c", "-0.5", 10, 64},
    {"7778742049", "-9615053952", "2971215073", "stable", "kind", 3, "4·a·c", "", 4, 64},
    // Two roundings share the blame: D's double and x1's.
    {"7", "21,31", "5", "button2", "digits", 11, "Store(Discriminant, bb - kFour * a * c)", "", 13, 3, 0, 2},
    // D overflows the double it is stored in, exactly as without rounding.
    {"1E200", "1E200", "1", "button2", "failure", 0, "", "", 0, 0, 11},
    // A line: the buttons divide by 2a = 0.
    {"0", "1", "1", "button1", "failure", 0, "", "", 0, 0, 14},
    {"0", "1", "1", "stable", "failure", 0, "", "", 0, 0, 8},
};

TEST(LabDiagnosisTest, NamesTheRoundingTheReplayFinds) {
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.a + "; " + e.b + "; " + e.c + " " + e.method);
        const json answer = Compare(e.a, e.b, e.c);
        const json* row = nullptr;
        for (const json& r : answer["rows"])
            if (r["method"] == e.method) row = &r;
        ASSERT_NE(row, nullptr);
        const json& d = (*row)["diagnosis"];
        ASSERT_TRUE(d.is_object()) << row->dump();
        EXPECT_EQ(d["harm"], e.harm);
        EXPECT_FALSE(d["sentence"].get<std::string>().empty());
        if (e.cause == 0) {
            EXPECT_TRUE(d["cause"].is_null());
        } else {
            ASSERT_TRUE(d["cause"].is_object());
            EXPECT_EQ(d["cause"]["step"], e.cause);
            EXPECT_EQ(d["cause"]["expression"], e.cause_expression);
            if (!e.cause_error.empty()) {
                EXPECT_EQ(d["cause"]["error_ulps"], e.cause_error);
            }
        }
        if (e.magnifier != 0) {
            ASSERT_TRUE(d["magnifier"].is_object());
            EXPECT_EQ(d["magnifier"]["step"], e.magnifier);
            EXPECT_EQ(d["magnifier"]["cancelled_bits"], e.cancelled_bits);
        }
        if (e.failed != 0) {
            EXPECT_EQ(d["failed"]["step"], e.failed);
        }
        EXPECT_EQ(d["shares"].size(), e.shares);
        if (e.shares != 0) {
            int total = 0;
            for (const json& share : d["shares"]) total += share["percent"].get<int>();
            EXPECT_NEAR(total, 100, 1);
        }
        if ((*row).contains("trace") && IsButton(*row)) CheckAgainstReplay(*row);
    }
}

// Every diagnosed button row of the golden rows and of ordinary and extreme
// cases holds up against the replay; a row that is right has none.
TEST(LabDiagnosisTest, EveryDiagnosisHoldsUpAgainstTheReplay) {
    const std::vector<std::vector<std::string>> cases = {{"1", "100000000", "1"},
                                                         {"1", "1E154", "1"},
                                                         {"2971215073", "-3672623806", "1134903170"},
                                                         {"7778742049", "-9615053952", "2971215073"},
                                                         {"1", "1", "-1"},
                                                         {"3", "-7", "0,5"},
                                                         {"1E-300", "1", "1E-300"},
                                                         {"2", "90,83", "1E-3"},
                                                         {"1,5", "-34,94", "-2"},
                                                         {"4,9E-324", "1", "1"},
                                                         {"1E308", "1E308", "1E308"}};
    int diagnosed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + "; " + c[1] + "; " + c[2]);
        const json answer = Compare(c[0], c[1], c[2]);
        for (const json& row : answer["rows"]) {
            if (row["diagnosis"].is_null() || !row.contains("trace") || !IsButton(row)) continue;
            ++diagnosed;
            CheckAgainstReplay(row);
        }
    }
    EXPECT_GE(diagnosed, 15);
}

// The steps a diagnosis names carry the values the computation gave them,
// for whatever words are made of them: a traced row's are its trace's, a
// row's in a format those of its formula run again in that format.
TEST(LabDiagnosisTest, NamedStepsCarryTheirValues) {
    using lab::StepKind;
    const auto image = [](const lab::Number& value) { return ToH80(value.ToExtended()); };
    int named = 0;
    for (const auto& c : std::vector<std::vector<std::u16string>>{{u"1", u"100000000", u"1"},
                                                                  {u"1", u"1E154", u"1"},
                                                                  {u"2", u"90,83", u"1E-3"},
                                                                  {u"1,5", u"-34,94", u"-2"}}) {
        for (const std::optional<lab::Format> format :
             {std::optional<lab::Format>(), std::optional(lab::Format::Half)}) {
            const lab::Comparison comparison =
                lab::CompareFormulas(c[0], c[1], c[2], TFormatSettings{u','}, true, format);
            for (const lab::RootsRow& row : comparison.rows) {
                if (!row.diagnosis) continue;
                const lab::Diagnosis& d = *row.diagnosis;
                const auto check = [&](const std::optional<int>& step, const std::string& expression,
                                       const std::optional<lab::StepValues>& values) {
                    if (!step) return;
                    SCOPED_TRACE(expression);
                    ASSERT_TRUE(values);
                    ++named;
                    if (row.trace) {
                        const lab::TraceStep& traced = row.trace->steps[static_cast<std::size_t>(*step - 1)];
                        EXPECT_EQ(values->kind, traced.kind);
                        EXPECT_EQ(image(values->left), image(traced.left));
                        if (traced.kind != StepKind::Sqrt && traced.kind != StepKind::Store)
                            EXPECT_EQ(image(values->right), image(traced.right));
                        EXPECT_EQ(image(values->result), image(traced.result));
                        return;
                    }
                    // Its formula run again: in a format on the coefficients it
                    // holds, else in extended on the stored ones.
                    std::vector<lab::Number> k = comparison.coefficients;
                    if (!row.in_format) {
                        k.clear();
                        for (const std::u16string& text : c) {
                            double stored = 0;
                            Store(stored, LocaleTextToReal(text, TFormatSettings{u','}));
                            k.emplace_back(stored);
                        }
                    }
                    ASSERT_EQ(k.size(), 3u);
                    const lab::FormatRun run = row.method == lab::Method::Textbook
                                                   ? lab::RunTextbook(k[0], k[1], k[2], row.format)
                                                   : lab::RunStable(k[0], k[1], k[2], row.format);
                    const auto& steps = run.replay.steps;
                    const lab::ReplayStep& ran = steps[static_cast<std::size_t>(*step - 1)];
                    const auto value = [&steps](const lab::ReplayOperand& operand) {
                        if (operand.step < 0) return operand.given;
                        const lab::Number& v = steps[static_cast<std::size_t>(operand.step)].result;
                        return operand.negated ? -v : v;
                    };
                    EXPECT_EQ(ran.expression, expression);
                    EXPECT_EQ(values->kind, ran.kind);
                    EXPECT_EQ(image(values->left), image(value(ran.left)));
                    EXPECT_EQ(image(values->right), image(value(ran.right)));
                    EXPECT_EQ(image(values->result), image(ran.result));
                };
                check(d.cause_step, d.cause_expression, d.cause_values);
                check(d.magnifier_step, d.magnifier_expression, d.magnifier_values);
            }
        }
    }
    EXPECT_GE(named, 10);
}

TEST(LabDiagnosisTest, RightRowsHaveNone) {
    for (const auto& c : std::vector<std::vector<std::string>>{{"1", "-3", "2"}, {"1", "2", "1"}, {"1", "1", "-1"}}) {
        const json answer = Compare(c[0], c[1], c[2]);
        for (const json& row : answer["rows"])
            EXPECT_TRUE(row["diagnosis"].is_null()) << c[0] << "; " << c[1] << "; " << c[2] << " " << row.dump();
    }
}

}  // namespace
}  // namespace kvadrat::lab_check
