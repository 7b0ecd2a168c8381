// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/step_observer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "solver/extended.h"
#include "solver/failures.h"

namespace kvadrat {
namespace {

// What it is told, and whether an exception was already on its way then.
class Recorder : public StepObserver {
public:
    void Observe(const ObservedStep& step) override {
        steps.push_back(step);
        // Sampled in the same call as the push above, so entry k of both vectors describes the
        // same step. The count is above zero only while a thrown exception has not yet reached its
        // handler, which tells a report made during unwinding from one made before the throw.
        unwinding.push_back(std::uncaught_exceptions() > 0);
    }
    std::vector<ObservedStep> steps;
    std::vector<bool> unwinding;
};

const char* NameOf(StepOperation operation) {
    switch (operation) {
        case StepOperation::Add: return "Add";
        case StepOperation::Subtract: return "Subtract";
        case StepOperation::Multiply: return "Multiply";
        case StepOperation::Divide: return "Divide";
        case StepOperation::Sqrt: return "Sqrt";
        case StepOperation::Store: return "Store";
    }
    // Reached only by a value that is none of the enumerators above.
    return "?";
}

// Each step as its operation and left operand ("Add 7"), which tell the steps
// of a test apart.
std::vector<std::string> Seen(const Recorder& recorder) {
    std::vector<std::string> seen;
    for (const ObservedStep& step : recorder.steps) {
        // The cast to int drops any fraction: 2.5 and 2.0 would both read "2". Tests that use Seen
        // therefore need small whole left operands that differ from each other.
        seen.push_back(std::string(NameOf(step.operation)) + " " +
                       std::to_string(static_cast<int>(ToDouble(step.left))));
    }
    return seen;
}

using Steps = std::vector<std::string>;

TEST(StepObserverTest, AnInnerObserverTakesTheStepsWhileItLivesThenTheOuterAgain) {
    // A leftover observer would falsify everything below, so the test stops here instead of going
    // on.
    ASSERT_EQ(detail::step_observer, nullptr);
    Recorder outer, inner;
    double stored = 0.0;
    {
        const ScopedStepObserver watching_outer(outer);
        (void)(Extended(1.0) + Extended(1.0));
        {
            const ScopedStepObserver watching_inner(inner);
            (void)(Extended(2.0) * Extended(2.0));
            (void)Sqrt(Extended(3.0));
        }
        (void)(Extended(4.0) - Extended(1.0));
        Store(stored, Extended(5.0));
    }
    (void)(Extended(6.0) / Extended(2.0));  // nobody watches
    // "Multiply 2" and "Sqrt 3" are missing here: a step goes to the innermost observer alone, not
    // to the whole chain. The division by 2 after the block appears in neither list.
    EXPECT_EQ(Seen(outer), (Steps{"Add 1", "Subtract 4", "Store 5"}));
    EXPECT_EQ(Seen(inner), (Steps{"Multiply 2", "Sqrt 3"}));
    EXPECT_EQ(detail::step_observer, nullptr);
}

// One thread watches or not, the other too; each computes while the other's
// observer, if any, is installed.
struct ThreadCase {
    const char* name;
    bool main_watches, other_watches;
};

const ThreadCase kThreadCases[] = {
    {"main thread watches, the other computes", true, false},
    {"the other thread watches, main computes", false, true},
    {"both watch", true, true},
};

TEST(StepObserverTest, AnotherThreadIsNotObserved) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the core for WebAssembly is built without threads";
#endif
    for (const ThreadCase& c : kThreadCases) {
        SCOPED_TRACE(c.name);
        Recorder main_steps, other_steps;
        // The promises force one order: the other thread installs its observer, main computes,
        // then the other computes. Without them a thread might compute before the other's observer
        // exists, and the test would pass without testing anything.
        std::promise<void> other_ready, main_done;
        std::thread other;
        {
            // An optional lets the flag decide whether to install, while the observer still lives
            // to the end of the block, past the join.
            std::optional<ScopedStepObserver> watching;
            if (c.main_watches) watching.emplace(main_steps);
            // Capturing by reference is sound because the join below comes before any captured
            // local is destroyed.
            other = std::thread([&] {
                std::optional<ScopedStepObserver> watching_other;
                // Constructed inside the thread, since an observer watches the thread that
                // installs it.
                if (c.other_watches) watching_other.emplace(other_steps);
                other_ready.set_value();
                main_done.get_future().wait();
                (void)(Extended(7.0) + Extended(1.0));
            });
            other_ready.get_future().wait();
            (void)(Extended(1.0) + Extended(1.0));
            main_done.set_value();
            // The join also makes the other thread's writes to other_steps visible to the checks
            // below.
            other.join();  // the other's step, with this thread's observer still installed
        }
        // The left operands differ, 1 on main and 7 on the other thread, so a step that reached
        // the wrong recorder shows up by name.
        EXPECT_EQ(Seen(main_steps), c.main_watches ? Steps{"Add 1"} : Steps{});
        EXPECT_EQ(Seen(other_steps), c.other_watches ? Steps{"Add 7"} : Steps{});
    }
}

const Extended kZero;
const Extended kOne(1.0);
const Extended kMax = Extended::Max();
const Extended kInf = Extended::Infinity();
const Extended kIndefiniteNaN = Extended::FromImage(0xFFFF, 0xC000'0000'0000'0000);
// The first power of two past the double range: finite as an Extended, but too large to store.
const Extended kTwoTo1024 = Extended::FromImage(16383 + 1024, std::uint64_t{1} << 63);

struct FailingStep {
    const char* name;
    // Only the Store rows write to target; the arithmetic rows ignore it.
    std::function<void(double& target)> run;
    StepOperation operation;
    // Sqrt and Store have one operand, and their rows expect zero as the right one.
    Extended left, right;
    StepFailure failure;
    Extended result;  // as reported: what the operation rounded to
};

// The rows copy the constants above, which must stay defined before this table: globals of one
// source file are initialized from top to bottom.
const FailingStep kFailingSteps[] = {
    {"sqrt(-1)", [](double&) { (void)Sqrt(-kOne); }, StepOperation::Sqrt, -kOne, kZero, StepFailure::InvalidOp,
     kIndefiniteNaN},
    {"1/0", [](double&) { (void)(kOne / kZero); }, StepOperation::Divide, kOne, kZero, StepFailure::ZeroDivide, kInf},
    {"-1/0", [](double&) { (void)(-kOne / kZero); }, StepOperation::Divide, -kOne, kZero, StepFailure::ZeroDivide,
     -kInf},
    {"0/0", [](double&) { (void)(kZero / kZero); }, StepOperation::Divide, kZero, kZero, StepFailure::InvalidOp,
     kIndefiniteNaN},
    {"inf-inf", [](double&) { (void)(kInf - kInf); }, StepOperation::Subtract, kInf, kInf, StepFailure::InvalidOp,
     kIndefiniteNaN},
    {"0*inf", [](double&) { (void)(kZero * kInf); }, StepOperation::Multiply, kZero, kInf, StepFailure::InvalidOp,
     kIndefiniteNaN},
    {"max+max", [](double&) { (void)(kMax + kMax); }, StepOperation::Add, kMax, kMax, StepFailure::Overflow, kInf},
    {"-max*2", [](double&) { (void)(-kMax * Extended(2.0)); }, StepOperation::Multiply, -kMax, Extended(2.0),
     StepFailure::Overflow, -kInf},
    {"store max", [](double& target) { Store(target, kMax); }, StepOperation::Store, kMax, kZero, StepFailure::Overflow,
     kInf},
    {"store -2^1024", [](double& target) { Store(target, -kTwoTo1024); }, StepOperation::Store, -kTwoTo1024, kZero,
     StepFailure::Overflow, -kInf},
};

// The failure thrown, as the step's kind.
StepFailure Thrown(const std::function<void()>& run) {
    try {
        run();
    } catch (const EInvalidOp&) {
        return StepFailure::InvalidOp;
    } catch (const EZeroDivide&) {
        return StepFailure::ZeroDivide;
    } catch (const EOverflow&) {
        return StepFailure::Overflow;
    }
    // No row expects None, so a run that throws nothing fails the comparison in
    // CheckReportedThenThrown.
    return StepFailure::None;
}

// The step's failure is thrown, and the observer has the step by then, with
// its failure and what the operation rounded to.
void CheckReportedThenThrown(const FailingStep& c) {
    Recorder recorder;
    double target = 42.0;
    StepFailure thrown;
    {
        const ScopedStepObserver watching(recorder);
        // Thrown catches the exception inside this block, so the observer is still installed when
        // the failure is thrown.
        thrown = Thrown([&] { c.run(target); });
    }
    EXPECT_EQ(thrown, c.failure);
    EXPECT_EQ(target, 42.0) << "a failed store leaves its target";
    // An assertion and not an expectation, because steps[0] is read next and an empty vector has
    // none.
    ASSERT_EQ(recorder.steps.size(), 1u) << "the failing step, reported once";
    const ObservedStep& step = recorder.steps[0];
    EXPECT_FALSE(recorder.unwinding[0]) << "reported before the throw";
    EXPECT_EQ(step.operation, c.operation);
    EXPECT_EQ(ToH80(step.left), ToH80(c.left));
    EXPECT_EQ(ToH80(step.right), ToH80(c.right));
    EXPECT_EQ(step.failure, c.failure);
    // Compared as images, because a NaN is unequal even to itself and numeric equality would not
    // tell -0 from 0.
    EXPECT_EQ(ToH80(step.result), ToH80(c.result));
}

TEST(StepObserverTest, AFailingStepIsReportedBeforeItsFailureIsThrown) {
    for (const FailingStep& c : kFailingSteps) {
        SCOPED_TRACE(c.name);
        CheckReportedThenThrown(c);
    }
}

}  // namespace
}  // namespace kvadrat
