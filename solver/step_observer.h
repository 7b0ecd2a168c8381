// SPDX-License-Identifier: GPL-3.0-or-later
// A way to watch the extended arithmetic work: every checked operation and
// every store into a double is reported, failed ones included, to an observer
// installed for the current thread. With none installed an operation only
// tests a pointer.
#pragma once

#include "extended.h"
#include "failures.h"

namespace kvadrat {

enum class StepOperation { Add, Subtract, Multiply, Divide, Sqrt, Store };
// Which failure the step raised, if any: None, InvalidOp, ZeroDivide or
// Overflow; it is raised after the report.
using StepFailure = FailureClass;

struct ObservedStep {
    StepOperation operation;
    Extended left;   // Sqrt's and Store's only operand
    Extended right;  // Add, Subtract, Multiply, Divide only
    // Rounded as the operation rounds, also where it then fails (an infinity
    // for an overflow, a NaN for an invalid operation); for a division by
    // zero, the infinity of the quotient's sign. Store: the double, exactly.
    Extended result;
    StepFailure failure = StepFailure::None;
};

class StepObserver {
public:
    virtual ~StepObserver() = default;
    virtual void Observe(const ObservedStep& step) = 0;
};

namespace detail {
extern thread_local StepObserver* step_observer;
}

// Reports the steps of this thread to observer while it lives, then gives
// them back to whoever watched before.
class ScopedStepObserver {
public:
    explicit ScopedStepObserver(StepObserver& observer) : previous_(detail::step_observer) {
        detail::step_observer = &observer;
    }
    ~ScopedStepObserver() { detail::step_observer = previous_; }
    ScopedStepObserver(const ScopedStepObserver&) = delete;
    ScopedStepObserver& operator=(const ScopedStepObserver&) = delete;

private:
    StepObserver* previous_;
};

}  // namespace kvadrat
