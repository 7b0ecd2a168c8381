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

// One operation or store of a procedure as its code is read: what it does,
// its line and its part of that line; a store also the variable it writes.
struct Expected {
    StepKind kind;
    std::string_view code;
    std::string_view expression;
    std::optional<Variable> variable = std::nullopt;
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
                "Store(CoefA, LocaleTextToReal(form.Text(Box::Edit1), CurrentFormatSettings))", CoefA},
               "form.Text(Box::Edit1)",
               "LocaleTextToReal(form.Text(Box::Edit1), CurrentFormatSettings)"},
    LocaleRead{{Store, "Store(CoefB, LocaleTextToReal(form.Text(Box::Edit2), CurrentFormatSettings));",
                "Store(CoefB, LocaleTextToReal(form.Text(Box::Edit2), CurrentFormatSettings))", CoefB},
               "form.Text(Box::Edit2)",
               "LocaleTextToReal(form.Text(Box::Edit2), CurrentFormatSettings)"},
    LocaleRead{{Store, "Store(CoefC, LocaleTextToReal(form.Text(Box::Edit3), CurrentFormatSettings));",
                "Store(CoefC, LocaleTextToReal(form.Text(Box::Edit3), CurrentFormatSettings))", CoefC},
               "form.Text(Box::Edit3)",
               "LocaleTextToReal(form.Text(Box::Edit3), CurrentFormatSettings)"},
};

// Procedure 3 takes the coefficients one call each, in the same order.
constexpr std::array kByPoint = {
    Expected{Store, "Store(coefficient, read.value);", "Store(coefficient, read.value)", CoefA},
    Expected{Store, "Store(coefficient, read.value);", "Store(coefficient, read.value)", CoefB},
    Expected{Store, "Store(coefficient, read.value);", "Store(coefficient, read.value)", CoefC},
};
constexpr CodeLine kPointRead{"const PointTextResult read = PointTextToReal(form.Text(box));", "form.Text(box)"};
constexpr CodeLine kPointConvert{kPointRead.code, "PointTextToReal(form.Text(box))"};
constexpr CodeLine kMessage{"form.ShowPlainMessage(kInputErrorMessage);", "form.ShowPlainMessage(kInputErrorMessage)"};

constexpr std::array kButton1 = {
    Expected{Multiply, "const Extended bb1 = b * b;", "b * b"},
    Expected{Multiply, "const Extended s1 = Sqrt(bb1 - kFour * a * c);", "kFour * a"},
    Expected{Multiply, "const Extended s1 = Sqrt(bb1 - kFour * a * c);", "kFour * a * c"},
    Expected{Subtract, "const Extended s1 = Sqrt(bb1 - kFour * a * c);", "bb1 - kFour * a * c"},
    Expected{Sqrt, "const Extended s1 = Sqrt(bb1 - kFour * a * c);", "Sqrt(bb1 - kFour * a * c)"},
    Expected{Add, "Store(RootX1, (s1 + -b) / (kTwo * a));", "s1 + -b"},
    Expected{Multiply, "Store(RootX1, (s1 + -b) / (kTwo * a));", "kTwo * a"},
    Expected{Divide, "Store(RootX1, (s1 + -b) / (kTwo * a));", "(s1 + -b) / (kTwo * a)"},
    Expected{Store, "Store(RootX1, (s1 + -b) / (kTwo * a));", "Store(RootX1, (s1 + -b) / (kTwo * a))", RootX1},
    Expected{Multiply, "const Extended bb2 = b * b;", "b * b"},
    Expected{Multiply, "const Extended s2 = Sqrt(bb2 - kFour * a * c);", "kFour * a"},
    Expected{Multiply, "const Extended s2 = Sqrt(bb2 - kFour * a * c);", "kFour * a * c"},
    Expected{Subtract, "const Extended s2 = Sqrt(bb2 - kFour * a * c);", "bb2 - kFour * a * c"},
    Expected{Sqrt, "const Extended s2 = Sqrt(bb2 - kFour * a * c);", "Sqrt(bb2 - kFour * a * c)"},
    Expected{Subtract, "Store(RootX2, (-b - s2) / (kTwo * a));", "-b - s2"},
    Expected{Multiply, "Store(RootX2, (-b - s2) / (kTwo * a));", "kTwo * a"},
    Expected{Divide, "Store(RootX2, (-b - s2) / (kTwo * a));", "(-b - s2) / (kTwo * a)"},
    Expected{Store, "Store(RootX2, (-b - s2) / (kTwo * a));", "Store(RootX2, (-b - s2) / (kTwo * a))", RootX2},
};

constexpr std::array kDiscriminant = {
    Expected{Multiply, "const Extended bb = b * b;", "b * b"},
    Expected{Multiply, "Store(Discriminant, bb - kFour * a * c);", "kFour * a"},
    Expected{Multiply, "Store(Discriminant, bb - kFour * a * c);", "kFour * a * c"},
    Expected{Subtract, "Store(Discriminant, bb - kFour * a * c);", "bb - kFour * a * c"},
    Expected{Store, "Store(Discriminant, bb - kFour * a * c);", "Store(Discriminant, bb - kFour * a * c)",
             Discriminant},
};

constexpr std::array kComplexRoots = {
    Expected{Multiply, "Store(RealPart, -b / (kTwo * a));", "kTwo * a"},
    Expected{Divide, "Store(RealPart, -b / (kTwo * a));", "-b / (kTwo * a)"},
    Expected{Store, "Store(RealPart, -b / (kTwo * a));", "Store(RealPart, -b / (kTwo * a))", RealPart},
    Expected{Sqrt, "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a));", "Sqrt(-Extended(Discriminant))"},
    Expected{Multiply, "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a));", "kTwo * a"},
    Expected{Divide, "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a));",
             "Sqrt(-Extended(Discriminant)) / (kTwo * a)"},
    Expected{Store, "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a));",
             "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a))", ImagPart},
};

constexpr std::array kRealRoots = {
    Expected{Sqrt, "const Extended x1_numerator = Sqrt(Extended(Discriminant)) + -b;", "Sqrt(Extended(Discriminant))"},
    Expected{Add, "const Extended x1_numerator = Sqrt(Extended(Discriminant)) + -b;",
             "Sqrt(Extended(Discriminant)) + -b"},
    Expected{Multiply, "Store(RootX1, x1_numerator / (kTwo * a));", "kTwo * a"},
    Expected{Divide, "Store(RootX1, x1_numerator / (kTwo * a));", "x1_numerator / (kTwo * a)"},
    Expected{Store, "Store(RootX1, x1_numerator / (kTwo * a));", "Store(RootX1, x1_numerator / (kTwo * a))", RootX1},
    Expected{Sqrt, "const Extended x2_numerator = -b - Sqrt(Extended(Discriminant));", "Sqrt(Extended(Discriminant))"},
    Expected{Subtract, "const Extended x2_numerator = -b - Sqrt(Extended(Discriminant));",
             "-b - Sqrt(Extended(Discriminant))"},
    Expected{Multiply, "Store(RootX2, x2_numerator / (kTwo * a));", "kTwo * a"},
    Expected{Divide, "Store(RootX2, x2_numerator / (kTwo * a));", "x2_numerator / (kTwo * a)"},
    Expected{Store, "Store(RootX2, x2_numerator / (kTwo * a));", "Store(RootX2, x2_numerator / (kTwo * a))", RootX2},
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
            if (step.variable == Discriminant) EnterBranch(step.result < Extended() ? Branch::Complex : Branch::Real);
            return j;
        }
        return std::nullopt;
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
    for (std::size_t i = 0; i < steps.size();) {
        if (!IsOperation(steps[i].kind)) {
            labeller.LabelBox(steps[i]);
            ++i;
            continue;
        }
        // A run of operations, sorted into the code's order.
        std::vector<std::pair<std::size_t, TraceStep>> run;
        std::size_t j = i;
        for (; j < steps.size() && IsOperation(steps[j].kind); ++j) {
            const auto place = labeller.Place(steps[j]);
            run.emplace_back(place.value_or(static_cast<std::size_t>(-1)), std::move(steps[j]));
        }
        std::stable_sort(run.begin(), run.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t k = 0; k < run.size(); ++k) steps[i + k] = std::move(run[k].second);
        i = j;
    }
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

}  // namespace kvadrat::lab
