// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/trace.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "lab/exact.h"
#include "solver/box_model.h"
#include "solver/failures.h"
#include "solver/step_observer.h"

namespace kvadrat::lab {
namespace {

// One operation or store of a procedure as its code is read: what it does,
// its line and its part of that line. Stores also name their variable; an
// empty name stands for any of the coefficients.
struct Expected {
    StepKind kind;
    const char* code;
    const char* expression;
    const char* target = "";
};

using enum StepKind;

constexpr std::array kByLocale = {
    Expected{Store, "Store(CoefA, LocaleTextToReal(form.Text(Box::Edit1), CurrentFormatSettings));",
             "Store(CoefA, LocaleTextToReal(form.Text(Box::Edit1), CurrentFormatSettings))", "CoefA"},
    Expected{Store, "Store(CoefB, LocaleTextToReal(form.Text(Box::Edit2), CurrentFormatSettings));",
             "Store(CoefB, LocaleTextToReal(form.Text(Box::Edit2), CurrentFormatSettings))", "CoefB"},
    Expected{Store, "Store(CoefC, LocaleTextToReal(form.Text(Box::Edit3), CurrentFormatSettings));",
             "Store(CoefC, LocaleTextToReal(form.Text(Box::Edit3), CurrentFormatSettings))", "CoefC"},
};

constexpr Expected kByPoint = {Store, "Store(coefficient, read.value);", "Store(coefficient, read.value)"};

constexpr std::array kButton1 = {
    Expected{Multiply, "const Extended bb1 = b * b;", "b * b"},
    Expected{Multiply, "const Extended s1 = Sqrt(bb1 - kFour * a * c);", "kFour * a"},
    Expected{Multiply, "const Extended s1 = Sqrt(bb1 - kFour * a * c);", "kFour * a * c"},
    Expected{Subtract, "const Extended s1 = Sqrt(bb1 - kFour * a * c);", "bb1 - kFour * a * c"},
    Expected{Sqrt, "const Extended s1 = Sqrt(bb1 - kFour * a * c);", "Sqrt(bb1 - kFour * a * c)"},
    Expected{Add, "Store(RootX1, (s1 + -b) / (kTwo * a));", "s1 + -b"},
    Expected{Multiply, "Store(RootX1, (s1 + -b) / (kTwo * a));", "kTwo * a"},
    Expected{Divide, "Store(RootX1, (s1 + -b) / (kTwo * a));", "(s1 + -b) / (kTwo * a)"},
    Expected{Store, "Store(RootX1, (s1 + -b) / (kTwo * a));", "Store(RootX1, (s1 + -b) / (kTwo * a))", "RootX1"},
    Expected{Multiply, "const Extended bb2 = b * b;", "b * b"},
    Expected{Multiply, "const Extended s2 = Sqrt(bb2 - kFour * a * c);", "kFour * a"},
    Expected{Multiply, "const Extended s2 = Sqrt(bb2 - kFour * a * c);", "kFour * a * c"},
    Expected{Subtract, "const Extended s2 = Sqrt(bb2 - kFour * a * c);", "bb2 - kFour * a * c"},
    Expected{Sqrt, "const Extended s2 = Sqrt(bb2 - kFour * a * c);", "Sqrt(bb2 - kFour * a * c)"},
    Expected{Subtract, "Store(RootX2, (-b - s2) / (kTwo * a));", "-b - s2"},
    Expected{Multiply, "Store(RootX2, (-b - s2) / (kTwo * a));", "kTwo * a"},
    Expected{Divide, "Store(RootX2, (-b - s2) / (kTwo * a));", "(-b - s2) / (kTwo * a)"},
    Expected{Store, "Store(RootX2, (-b - s2) / (kTwo * a));", "Store(RootX2, (-b - s2) / (kTwo * a))", "RootX2"},
};

constexpr std::array kDiscriminant = {
    Expected{Multiply, "const Extended bb = b * b;", "b * b"},
    Expected{Multiply, "Store(Discriminant, bb - kFour * a * c);", "kFour * a"},
    Expected{Multiply, "Store(Discriminant, bb - kFour * a * c);", "kFour * a * c"},
    Expected{Subtract, "Store(Discriminant, bb - kFour * a * c);", "bb - kFour * a * c"},
    Expected{Store, "Store(Discriminant, bb - kFour * a * c);", "Store(Discriminant, bb - kFour * a * c)",
             "Discriminant"},
};

constexpr std::array kComplexRoots = {
    Expected{Multiply, "Store(RealPart, -b / (kTwo * a));", "kTwo * a"},
    Expected{Divide, "Store(RealPart, -b / (kTwo * a));", "-b / (kTwo * a)"},
    Expected{Store, "Store(RealPart, -b / (kTwo * a));", "Store(RealPart, -b / (kTwo * a))", "RealPart"},
    Expected{Sqrt, "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a));", "Sqrt(-Extended(Discriminant))"},
    Expected{Multiply, "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a));", "kTwo * a"},
    Expected{Divide, "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a));",
             "Sqrt(-Extended(Discriminant)) / (kTwo * a)"},
    Expected{Store, "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a));",
             "Store(ImagPart, Sqrt(-Extended(Discriminant)) / (kTwo * a))", "ImagPart"},
};

constexpr std::array kRealRoots = {
    Expected{Sqrt, "const Extended x1_numerator = Sqrt(Extended(Discriminant)) + -b;", "Sqrt(Extended(Discriminant))"},
    Expected{Add, "const Extended x1_numerator = Sqrt(Extended(Discriminant)) + -b;",
             "Sqrt(Extended(Discriminant)) + -b"},
    Expected{Multiply, "Store(RootX1, x1_numerator / (kTwo * a));", "kTwo * a"},
    Expected{Divide, "Store(RootX1, x1_numerator / (kTwo * a));", "x1_numerator / (kTwo * a)"},
    Expected{Store, "Store(RootX1, x1_numerator / (kTwo * a));", "Store(RootX1, x1_numerator / (kTwo * a))", "RootX1"},
    Expected{Sqrt, "const Extended x2_numerator = -b - Sqrt(Extended(Discriminant));", "Sqrt(Extended(Discriminant))"},
    Expected{Subtract, "const Extended x2_numerator = -b - Sqrt(Extended(Discriminant));",
             "-b - Sqrt(Extended(Discriminant))"},
    Expected{Multiply, "Store(RootX2, x2_numerator / (kTwo * a));", "kTwo * a"},
    Expected{Divide, "Store(RootX2, x2_numerator / (kTwo * a));", "x2_numerator / (kTwo * a)"},
    Expected{Store, "Store(RootX2, x2_numerator / (kTwo * a));", "Store(RootX2, x2_numerator / (kTwo * a))", "RootX2"},
};

const char* VariableName(const double* target) {
    const std::pair<const double*, const char*> names[] = {{&CoefA, "CoefA"},       {&CoefB, "CoefB"},
                                                           {&CoefC, "CoefC"},       {&RootX1, "RootX1"},
                                                           {&RootX2, "RootX2"},     {&Discriminant, "Discriminant"},
                                                           {&RealPart, "RealPart"}, {&ImagPart, "ImagPart"}};
    for (const auto& [address, name] : names)
        if (address == target) return name;
    return "";
}

StepKind KindOf(StepOperation operation) {
    switch (operation) {
        case StepOperation::Add: return Add;
        case StepOperation::Subtract: return Subtract;
        case StepOperation::Multiply: return Multiply;
        case StepOperation::Divide: return Divide;
        case StepOperation::Sqrt: return Sqrt;
        case StepOperation::Store: break;
    }
    return Store;
}

const char* FailureName(StepFailure failure) {
    switch (failure) {
        case StepFailure::InvalidOp: return "EInvalidOp";
        case StepFailure::ZeroDivide: return "EZeroDivide";
        case StepFailure::Overflow: return "EOverflow";
        case StepFailure::None: break;
    }
    return "";
}

std::string BoxName(Box box) { return "Edit" + std::to_string(static_cast<int>(box) + 1); }

// Forwards to the form it wraps and records what the procedure reads,
// writes and shows; the observer records the arithmetic in between.
class Recorder : public FormBoxes, public StepObserver {
public:
    Recorder(FormBoxes& form, std::vector<TraceStep>& steps) : form_(form), steps_(steps) {}

    std::u16string Text(Box box) const override {
        std::u16string text = form_.Text(box);
        steps_.push_back({.kind = Read, .target = BoxName(box), .text = text});
        return text;
    }
    void SetText(Box box, std::u16string_view text) override {
        steps_.push_back({.kind = Write, .target = BoxName(box), .text = std::u16string(text)});
        form_.SetText(box, text);
    }
    void ShowPlainMessage(std::u16string_view text) override {
        steps_.push_back({.kind = Message, .text = std::u16string(text)});
        form_.ShowPlainMessage(text);
    }
    void Observe(const ObservedStep& step) override {
        TraceStep traced{.kind = KindOf(step.operation), .left = step.left, .right = step.right, .result = step.result};
        if (step.operation == StepOperation::Store) traced.target = VariableName(step.target);
        traced.failure = FailureName(step.failure);
        traced.error_ulps = ErrorInUlps(step);
        traced.cancelled_bits = CancelledBits(step);
        steps_.push_back(std::move(traced));
    }

private:
    FormBoxes& form_;
    std::vector<TraceStep>& steps_;
};

// Ties each operation to its place in the procedure's code, in the order the
// code reads: where the compiler may evaluate two operands either way round
// (a sum and a product), the trace lists them as written.
class Labeller {
public:
    explicit Labeller(int procedure) : procedure_(procedure) {
        if (procedure == 3) {
            expected_.assign(3, kByPoint);
        } else {
            expected_.assign(kByLocale.begin(), kByLocale.end());
        }
        if (procedure == 1) {
            expected_.insert(expected_.end(), kButton1.begin(), kButton1.end());
        } else {
            expected_.insert(expected_.end(), kDiscriminant.begin(), kDiscriminant.end());
        }
        matched_.assign(expected_.size(), false);
    }

    // The index in the expected list, or none for a step it cannot place.
    std::optional<std::size_t> Place(TraceStep& step) {
        for (std::size_t j = first_open_; j < expected_.size() && j < first_open_ + 4; ++j) {
            if (matched_[j] || expected_[j].kind != step.kind) continue;
            if (*expected_[j].target != '\0' && step.target != expected_[j].target) continue;
            if (step.kind == Store && *expected_[j].target == '\0' && step.target.rfind("Coef", 0) != 0) continue;
            matched_[j] = true;
            while (first_open_ < matched_.size() && matched_[first_open_]) ++first_open_;
            step.code = expected_[j].code;
            step.expression = expected_[j].expression;
            if (step.kind == Store && step.target == "Discriminant") EnterBranch(step.result < Extended());
            return j;
        }
        return std::nullopt;
    }

    void LabelBox(TraceStep& step) const {
        if (step.kind == Read) {
            if (procedure_ == 3) {
                step.code = "const PointTextResult read = PointTextToReal(form.Text(box));";
                step.expression = "form.Text(box)";
            } else {
                const std::size_t k = static_cast<std::size_t>(step.target.back() - '1');
                step.code = kByLocale[k].code;
                step.expression = "form.Text(Box::" + step.target + ")";
            }
        } else if (step.kind == Message) {
            step.code = "form.ShowPlainMessage(kInputErrorMessage);";
            step.expression = "form.ShowPlainMessage(kInputErrorMessage)";
        } else if (step.kind == Write) {
            const bool first = step.target == "Edit4";
            if (procedure_ == 1 || branch_ == Branch::Real) {
                step.code =
                    first ? "form.SetText(Box::Edit4, Text(RootX1));" : "form.SetText(Box::Edit5, Text(RootX2));";
            } else if (branch_ == Branch::None) {
                step.code = first ? "form.SetText(Box::Edit4, kInputErrorBoxText);"
                                  : "form.SetText(Box::Edit5, kInputErrorBoxText);";
            } else if (branch_ == Branch::Complex) {
                step.code = first ? "form.SetText(Box::Edit4, real + u\"+i\" + imaginary);"
                                  : "form.SetText(Box::Edit5, real + u\"\\u2013i\" + imaginary);";
            }
            step.expression = step.code.substr(0, step.code.size() - 1);
        }
    }

private:
    enum class Branch { None, Complex, Real };

    void EnterBranch(bool complex) {
        branch_ = complex ? Branch::Complex : Branch::Real;
        if (complex) {
            expected_.insert(expected_.end(), kComplexRoots.begin(), kComplexRoots.end());
        } else {
            expected_.insert(expected_.end(), kRealRoots.begin(), kRealRoots.end());
        }
        matched_.resize(expected_.size(), false);
    }

    int procedure_;
    std::vector<Expected> expected_;
    std::vector<bool> matched_;
    std::size_t first_open_ = 0;
    Branch branch_ = Branch::None;
};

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

}  // namespace

bool IsOperation(StepKind kind) {
    return kind == Add || kind == Subtract || kind == Multiply || kind == Divide || kind == Sqrt || kind == Store;
}

const char* KindName(StepKind kind) {
    switch (kind) {
        case Read: return "read";
        case Add: return "+";
        case Subtract: return "-";
        case Multiply: return "*";
        case Divide: return "/";
        case Sqrt: return "sqrt";
        case Store: return "store";
        case Write: return "write";
        case Message: return "message";
        case Convert: return "convert";
    }
    return "";
}

void TracedClick(int procedure, FormBoxes& form, ClickTrace& trace) {
    trace = ClickTrace{procedure, {}};
    Recorder recorder(form, trace.steps);
    try {
        const ScopedStepObserver observing(recorder);
        Click(procedure, recorder);
    } catch (const Exception& failure) {
        // A failure no operation reported came from reading a text.
        const bool reported = std::any_of(trace.steps.begin(), trace.steps.end(),
                                          [](const TraceStep& step) { return !step.failure.empty(); });
        if (!reported) {
            std::string box = "Edit1";
            for (const auto& step : trace.steps)
                if (step.kind == Read) box = step.target;
            // Procedure 3 reads by point, in a line of its own fragment.
            TraceStep convert{.kind = Convert, .failure = failure.ClassName()};
            if (procedure == 3) {
                convert.code = "const PointTextResult read = PointTextToReal(form.Text(box));";
                convert.expression = "PointTextToReal(form.Text(box))";
            } else {
                convert.code = kByLocale[static_cast<std::size_t>(box.back() - '1')].code;
                convert.expression = "LocaleTextToReal(form.Text(Box::" + box + "), CurrentFormatSettings)";
            }
            trace.steps.push_back(std::move(convert));
        }
        Label(trace);
        throw;
    }
    Label(trace);
}

}  // namespace kvadrat::lab
