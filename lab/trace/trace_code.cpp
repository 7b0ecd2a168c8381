// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/trace/trace_code.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>

namespace kvadrat::lab {
namespace {

// An operand as a table names it: a row above in the same table (a working
// value the code names, as s1, is the row that computed it), the value a
// variable was stored with, a value the arithmetic is given (kFour, a), or
// the text of a coefficient converted.
struct Operand {
    enum class From { Nothing, Above, Stored, Constant, Coefficient, Converted };
    From from = From::Nothing;
    int rows = 0;                         // Above: how many rows up
    Variable variable = Variable::CoefA;  // Stored, Coefficient
    int constant = 0;
    bool negated = false;
};

constexpr Operand Above(int rows) { return {.from = Operand::From::Above, .rows = rows}; }
constexpr Operand Stored(Variable variable, bool negated = false) {
    return {.from = Operand::From::Stored, .variable = variable, .negated = negated};
}
constexpr Operand Coefficient(Variable variable, bool negated = false) {
    return {.from = Operand::From::Coefficient, .variable = variable, .negated = negated};
}
constexpr Operand kA = Coefficient(Variable::CoefA), kB = Coefficient(Variable::CoefB),
                  kC = Coefficient(Variable::CoefC), kMinusB = Coefficient(Variable::CoefB, true);
constexpr Operand kFourConstant{.from = Operand::From::Constant, .constant = 4};
constexpr Operand kTwoConstant{.from = Operand::From::Constant, .constant = 2};
constexpr Operand kConverted{.from = Operand::From::Converted};

// One operation or store of a procedure as its code is read: what it does,
// its line, its part of that line and its operands; a store its value and
// the variable it writes.
struct Expected {
    constexpr Expected(StepKind operation, std::string_view line, std::string_view part, Operand x, Operand y = {})
        : kind(operation), code(line), expression(part), left(x), right(y) {}
    constexpr Expected(StepKind store, std::string_view line, std::string_view part, Operand value, Variable written)
        : kind(store), code(line), expression(part), left(value), variable(written) {}

    StepKind kind;
    std::string_view code;
    std::string_view expression;
    Operand left, right;
    std::optional<Variable> variable;
};

using enum StepKind;
using enum Variable;

// How procedures 1 and 2 take each coefficient, in the boxes' order: the
// box read, its text converted, the value stored.
struct LocaleRead {
    Expected store;
    std::string_view read, convert;
};

constexpr std::array kByLocale = {
    LocaleRead{{Store, "Store(CoefA, LocaleTextToReal(form.Text(Box::Edit1), CurrentFormatSettings));",
                "Store(CoefA, LocaleTextToReal(form.Text(Box::Edit1), CurrentFormatSettings))", kConverted, CoefA},
               "form.Text(Box::Edit1)",
               "LocaleTextToReal(form.Text(Box::Edit1), CurrentFormatSettings)"},
    LocaleRead{{Store, "Store(CoefB, LocaleTextToReal(form.Text(Box::Edit2), CurrentFormatSettings));",
                "Store(CoefB, LocaleTextToReal(form.Text(Box::Edit2), CurrentFormatSettings))", kConverted, CoefB},
               "form.Text(Box::Edit2)",
               "LocaleTextToReal(form.Text(Box::Edit2), CurrentFormatSettings)"},
    LocaleRead{{Store, "Store(CoefC, LocaleTextToReal(form.Text(Box::Edit3), CurrentFormatSettings));",
                "Store(CoefC, LocaleTextToReal(form.Text(Box::Edit3), CurrentFormatSettings))", kConverted, CoefC},
               "form.Text(Box::Edit3)",
               "LocaleTextToReal(form.Text(Box::Edit3), CurrentFormatSettings)"},
};

// Procedure 3 takes the coefficients one call each, in the same order.
constexpr std::array kByPoint = {
    Expected{Store, "Store(coefficient, read.value);", "Store(coefficient, read.value)", kConverted, CoefA},
    Expected{Store, "Store(coefficient, read.value);", "Store(coefficient, read.value)", kConverted, CoefB},
    Expected{Store, "Store(coefficient, read.value);", "Store(coefficient, read.value)", kConverted, CoefC},
};
constexpr CodeLine kPointRead{"const PointTextResult read = PointTextToReal(form.Text(box));", "form.Text(box)"};
constexpr CodeLine kPointConvert{kPointRead.code, "PointTextToReal(form.Text(box))"};
constexpr CodeLine kMessage{"form.ShowPlainMessage(kInputErrorMessage);", "form.ShowPlainMessage(kInputErrorMessage)"};

constexpr std::array kButton1 = {
    Expected{Multiply, "const Extended bb1 = b * b;", "b * b", kB, kB},
    Expected{Multiply, "const Extended s1 = Sqrt(bb1 - kFour * a * c);", "kFour * a", kFourConstant, kA},
    Expected{Multiply, "const Extended s1 = Sqrt(bb1 - kFour * a * c);", "kFour * a * c", Above(1), kC},
    Expected{Subtract, "const Extended s1 = Sqrt(bb1 - kFour * a * c);", "bb1 - kFour * a * c", Above(3), Above(1)},
    Expected{Sqrt, "const Extended s1 = Sqrt(bb1 - kFour * a * c);", "Sqrt(bb1 - kFour * a * c)", Above(1)},
    Expected{Add, "Store(RootX1, (s1 + -b) / (kTwo * a));", "s1 + -b", Above(1), kMinusB},
    Expected{Multiply, "Store(RootX1, (s1 + -b) / (kTwo * a));", "kTwo * a", kTwoConstant, kA},
    Expected{Divide, "Store(RootX1, (s1 + -b) / (kTwo * a));", "(s1 + -b) / (kTwo * a)", Above(2), Above(1)},
    Expected{Store, "Store(RootX1, (s1 + -b) / (kTwo * a));", "Store(RootX1, (s1 + -b) / (kTwo * a))", Above(1),
             RootX1},
    Expected{Multiply, "const Extended bb2 = b * b;", "b * b", kB, kB},
    Expected{Multiply, "const Extended s2 = Sqrt(bb2 - kFour * a * c);", "kFour * a", kFourConstant, kA},
    Expected{Multiply, "const Extended s2 = Sqrt(bb2 - kFour * a * c);", "kFour * a * c", Above(1), kC},
    Expected{Subtract, "const Extended s2 = Sqrt(bb2 - kFour * a * c);", "bb2 - kFour * a * c", Above(3), Above(1)},
    Expected{Sqrt, "const Extended s2 = Sqrt(bb2 - kFour * a * c);", "Sqrt(bb2 - kFour * a * c)", Above(1)},
    Expected{Subtract, "Store(RootX2, (-b - s2) / (kTwo * a));", "-b - s2", kMinusB, Above(1)},
    Expected{Multiply, "Store(RootX2, (-b - s2) / (kTwo * a));", "kTwo * a", kTwoConstant, kA},
    Expected{Divide, "Store(RootX2, (-b - s2) / (kTwo * a));", "(-b - s2) / (kTwo * a)", Above(2), Above(1)},
    Expected{Store, "Store(RootX2, (-b - s2) / (kTwo * a));", "Store(RootX2, (-b - s2) / (kTwo * a))", Above(1),
             RootX2},
};

constexpr std::array kDiscriminant = {
    Expected{Multiply, "const Extended bb = b * b;", "b * b", kB, kB},
    Expected{Multiply, "Store(Discriminant, bb - kFour * a * c);", "kFour * a", kFourConstant, kA},
    Expected{Multiply, "Store(Discriminant, bb - kFour * a * c);", "kFour * a * c", Above(1), kC},
    Expected{Subtract, "Store(Discriminant, bb - kFour * a * c);", "bb - kFour * a * c", Above(3), Above(1)},
    Expected{Store, "Store(Discriminant, bb - kFour * a * c);", "Store(Discriminant, bb - kFour * a * c)", Above(1),
             Discriminant},
};

constexpr std::array kComplexRoots = {
    Expected{Multiply, "Store(RealPart, -b / (kTwo * a));", "kTwo * a", kTwoConstant, kA},
    Expected{Divide, "Store(RealPart, -b / (kTwo * a));", "-b / (kTwo * a)", kMinusB, Above(1)},
    Expected{Store, "Store(RealPart, -b / (kTwo * a));", "Store(RealPart, -b / (kTwo * a))", Above(1), RealPart},
    Expected{Sqrt, "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a));", "Sqrt(-Extended(Discriminant))",
             Stored(Discriminant, true)},
    Expected{Multiply, "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a));", "kTwo * a", kTwoConstant, kA},
    Expected{Divide, "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a));",
             "Sqrt(-Extended(Discriminant)) / (kTwo * a)", Above(2), Above(1)},
    Expected{Store, "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a));",
             "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a))", Above(1), ImagPart},
};

constexpr std::array kRealRoots = {
    Expected{Sqrt, "const Extended x1_numerator = Sqrt(Extended(Discriminant)) + -b;", "Sqrt(Extended(Discriminant))",
             Stored(Discriminant)},
    Expected{Add, "const Extended x1_numerator = Sqrt(Extended(Discriminant)) + -b;",
             "Sqrt(Extended(Discriminant)) + -b", Above(1), kMinusB},
    Expected{Multiply, "Store(RootX1, x1_numerator / (kTwo * a));", "kTwo * a", kTwoConstant, kA},
    Expected{Divide, "Store(RootX1, x1_numerator / (kTwo * a));", "x1_numerator / (kTwo * a)", Above(2), Above(1)},
    Expected{Store, "Store(RootX1, x1_numerator / (kTwo * a));", "Store(RootX1, x1_numerator / (kTwo * a))", Above(1),
             RootX1},
    Expected{Sqrt, "const Extended x2_numerator = -b - Sqrt(Extended(Discriminant));", "Sqrt(Extended(Discriminant))",
             Stored(Discriminant)},
    Expected{Subtract, "const Extended x2_numerator = -b - Sqrt(Extended(Discriminant));",
             "-b - Sqrt(Extended(Discriminant))", kMinusB, Above(1)},
    Expected{Multiply, "Store(RootX2, x2_numerator / (kTwo * a));", "kTwo * a", kTwoConstant, kA},
    Expected{Divide, "Store(RootX2, x2_numerator / (kTwo * a));", "x2_numerator / (kTwo * a)", Above(2), Above(1)},
    Expected{Store, "Store(RootX2, x2_numerator / (kTwo * a));", "Store(RootX2, x2_numerator / (kTwo * a))", Above(1),
             RootX2},
};

// Which lines write the roots' boxes: before the discriminant (procedure 3's
// input error), after a negative one, after another (and procedure 1's).
enum class Branch { None, Complex, Real };

// Each branch's two writes, Edit4's then Edit5's; each a whole line.
constexpr std::array<std::array<std::string_view, 2>, 3> kWrites = {{
    {"form.SetText(Box::Edit4, kInputErrorBoxText);", "form.SetText(Box::Edit5, kInputErrorBoxText);"},
    {"form.SetText(Box::Edit4, real + u\"+i\" + imaginary);",
     "form.SetText(Box::Edit5, real + u\"\\u2013i\" + imaginary);"},
    {"form.SetText(Box::Edit4, Text(RootX1));", "form.SetText(Box::Edit5, Text(RootX2));"},
}};

constexpr std::string_view WithoutSemicolon(std::string_view line) { return line.substr(0, line.size() - 1); }

// The operations procedure runs before the discriminant decides anything.
std::vector<Expected> FirstOperations(int procedure) {
    std::vector<Expected> expected;
    if (procedure == 3) {
        expected.assign(kByPoint.begin(), kByPoint.end());
    } else {
        for (const LocaleRead& read : kByLocale) expected.push_back(read.store);
    }
    const std::span<const Expected> rest = procedure == 1 ? std::span<const Expected>(kButton1) : kDiscriminant;
    expected.insert(expected.end(), rest.begin(), rest.end());
    return expected;
}

std::span<const Expected> BranchOperations(Branch branch) {
    if (branch == Branch::Complex) return kComplexRoots;
    return kRealRoots;
}

// The row an operand of rows[at] names: Above counts up, Stored finds the
// nearest store of its variable above; none for an operand of no row.
std::optional<std::size_t> RowOf(std::span<const Expected> rows, std::size_t at, const Operand& operand) {
    if (operand.from == Operand::From::Above) {
        const auto up = static_cast<std::size_t>(operand.rows);
        if (operand.rows > 0 && up <= at) return at - up;
    } else if (operand.from == Operand::From::Stored) {
        for (std::size_t k = at; k-- > 0;)
            if (rows[k].kind == Store && rows[k].variable == operand.variable) return k;
    }
    return std::nullopt;
}

// An operand of rows[at] as a source, the step of a row it names being
// step_of(row); Nothing where that row has no step.
template <typename StepOf>
OperandSource SourceOf(std::span<const Expected> rows, std::size_t at, const Operand& operand, StepOf step_of) {
    using From = OperandSource::From;
    switch (operand.from) {
        case Operand::From::Nothing: return {};
        case Operand::From::Constant:
            return {.from = From::Constant, .constant = operand.constant, .negated = operand.negated};
        case Operand::From::Coefficient:
            return {.from = From::Coefficient, .coefficient = operand.variable, .negated = operand.negated};
        case Operand::From::Converted: return {.from = From::Converted};
        case Operand::From::Above:
        case Operand::From::Stored: break;
    }
    const auto row = RowOf(rows, at, operand);
    const std::optional<int> step = row ? step_of(*row) : std::nullopt;
    if (!step) return {};
    return {.from = From::Step, .step = *step, .negated = operand.negated};
}

// Ties each operation to its place in the procedure's code, in the order the
// code reads: where the compiler may evaluate two operands either way round
// (a sum and a product), the trace lists them as written.
class Labeller {
public:
    explicit Labeller(int procedure) : procedure_(procedure), expected_(FirstOperations(procedure)) {
        matched_.assign(expected_.size(), false);
    }

    // The index in the expected list, or none for a step it cannot place.
    // Stores are statements of their own, so each is the next one expected.
    std::optional<std::size_t> Place(TraceStep& step) {
        for (std::size_t j = first_open_; j < expected_.size() && j < first_open_ + 4; ++j) {
            if (matched_[j] || expected_[j].kind != step.kind) continue;
            matched_[j] = true;
            while (first_open_ < matched_.size() && matched_[first_open_]) ++first_open_;
            step.code = expected_[j].code;
            step.expression = expected_[j].expression;
            step.variable = expected_[j].variable;
            if (step.variable == Discriminant) EnterBranch(step.result.Sign() < 0 ? Branch::Complex : Branch::Real);
            return j;
        }
        return std::nullopt;
    }

    // Gives each operation placed its operands' sources; rows[i] is the
    // place of step i, none for a step that is no operation or was not placed.
    void Link(std::vector<TraceStep>& steps, const std::vector<std::optional<std::size_t>>& rows) const {
        std::vector<std::optional<int>> step_at(expected_.size());
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (rows[i]) step_at[*rows[i]] = static_cast<int>(i);
        const auto step_of = [&step_at](std::size_t row) { return step_at[row]; };
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (!rows[i]) continue;
            const Expected& row = expected_[*rows[i]];
            steps[i].left_source = SourceOf(expected_, *rows[i], row.left, step_of);
            steps[i].right_source = SourceOf(expected_, *rows[i], row.right, step_of);
        }
    }

    void LabelBox(TraceStep& step) const {
        CodeLine line;
        if (step.kind == Read || step.kind == Convert) {
            if (procedure_ == 3) {
                line = step.kind == Read ? kPointRead : kPointConvert;
            } else {
                const LocaleRead& read = kByLocale[static_cast<std::size_t>(*step.box)];
                line = {read.store.code, step.kind == Read ? read.read : read.convert};
            }
        } else if (step.kind == Message) {
            line = kMessage;
        } else if (step.kind == Write) {
            // Procedure 1 writes only its roots.
            const Branch branch = procedure_ == 1 ? Branch::Real : branch_;
            const std::string_view code = kWrites[static_cast<std::size_t>(branch)][*step.box == Box::Edit4 ? 0 : 1];
            line = {code, WithoutSemicolon(code)};
        }
        step.code = line.code;
        step.expression = line.expression;
    }

private:
    void EnterBranch(Branch branch) {
        branch_ = branch;
        const std::span<const Expected> more = BranchOperations(branch);
        expected_.insert(expected_.end(), more.begin(), more.end());
        matched_.resize(expected_.size(), false);
    }

    int procedure_;
    std::vector<Expected> expected_;
    std::vector<bool> matched_;
    std::size_t first_open_ = 0;
    Branch branch_ = Branch::None;
};

}  // namespace

void Label(ClickTrace& trace) {
    Labeller labeller(trace.procedure);
    auto& steps = trace.steps;
    constexpr auto kUnplaced = static_cast<std::size_t>(-1);
    std::vector<std::optional<std::size_t>> rows(steps.size());
    for (std::size_t i = 0; i < steps.size();) {
        if (!IsOperation(steps[i].kind)) {
            labeller.LabelBox(steps[i]);
            ++i;
            continue;
        }
        // A run of operations, sorted into the code's order, any step the
        // tables cannot place after those they can.
        std::vector<std::pair<std::size_t, TraceStep>> run;
        std::size_t j = i;
        for (; j < steps.size() && IsOperation(steps[j].kind); ++j) {
            const auto place = labeller.Place(steps[j]);
            run.emplace_back(place.value_or(kUnplaced), std::move(steps[j]));
        }
        std::stable_sort(run.begin(), run.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t k = 0; k < run.size(); ++k) {
            if (run[k].first != kUnplaced) rows[i + k] = run[k].first;
            steps[i + k] = std::move(run[k].second);
        }
        i = j;
    }
    labeller.Link(steps, rows);
}

std::vector<CodeLine> CodeLines(int procedure) {
    std::vector<CodeLine> lines;
    const auto add = [&lines](std::span<const Expected> expected) {
        for (const Expected& e : expected) lines.push_back({e.code, e.expression});
    };
    add(FirstOperations(procedure));
    const auto add_writes = [&lines](Branch branch) {
        for (const std::string_view code : kWrites[static_cast<std::size_t>(branch)])
            lines.push_back({code, WithoutSemicolon(code)});
    };
    add_writes(Branch::Real);
    if (procedure == 3) {
        lines.insert(lines.end(), {kPointRead, kPointConvert, kMessage});
        add_writes(Branch::None);
    } else {
        for (const LocaleRead& read : kByLocale)
            lines.insert(lines.end(), {{read.store.code, read.read}, {read.store.code, read.convert}});
    }
    if (procedure != 1) {
        add(BranchOperations(Branch::Complex));
        add(BranchOperations(Branch::Real));
        add_writes(Branch::Complex);
    }
    return lines;
}

std::vector<CodeOperation> CodeOperations(int procedure) {
    std::vector<Expected> rows = FirstOperations(procedure);
    if (procedure != 1) {
        for (const Branch branch : {Branch::Complex, Branch::Real}) {
            const std::span<const Expected> more = BranchOperations(branch);
            rows.insert(rows.end(), more.begin(), more.end());
        }
    }
    const auto itself = [](std::size_t row) -> std::optional<int> { return static_cast<int>(row); };
    std::vector<CodeOperation> operations;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Expected& row = rows[k];
        operations.push_back({row.kind, row.code, row.expression, row.variable, SourceOf(rows, k, row.left, itself),
                              SourceOf(rows, k, row.right, itself)});
    }
    return operations;
}

}  // namespace kvadrat::lab
