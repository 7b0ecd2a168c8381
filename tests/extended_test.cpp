/*
 * Checks extended-precision arithmetic, square roots and the narrowing store to double, both for
 * their values and for the exceptions they raise. A table of operands drives the four basic
 * operations through one test, while the other tests spell out their cases. Failures are compared
 * by class name, with "none" standing for a normal return. The last two tests pin the exception
 * texts and hierarchy, and the hexadecimal images of floating point values.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

#include "solver/extended.h"
#include "solver/failures.h"
#include "test_support.h"

namespace kvadrat {
namespace {

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kMax = std::numeric_limits<long double>::max();

enum class Op { Add, Sub, Mul, Div };

// One row of the table. The operands are long double so that signed zeros, infinities and values
// beyond the range of double reach the operation intact. Where a failure is named, the result is a
// filler that is not compared.
struct OpCase {
    const char* name;
    Op op;
    long double a, b;
    const char* failure;  // nullptr: the result below
    long double result;
};

// Which operations fail, and how, where the x87 unit with invalid operation,
// zero divide and overflow unmasked would trap.
const OpCase kOpCases[] = {
    // Rounded to extended, not to double.
    {"1 + 2^-63", Op::Add, 1, 0x1p-63L, nullptr, 1 + 0x1p-63L},
    {"1/3", Op::Div, 1, 3, nullptr, 1.0L / 3},
    // Invalid operations.
    {"0/0", Op::Div, 0, 0, "EInvalidOp", 0},
    {"-0/0", Op::Div, -0.0L, 0, "EInvalidOp", 0},
    {"inf-inf", Op::Sub, kInf, kInf, "EInvalidOp", 0},
    {"inf+-inf", Op::Add, kInf, -kInf, "EInvalidOp", 0},
    {"0*inf", Op::Mul, 0, kInf, "EInvalidOp", 0},
    {"inf/inf", Op::Div, kInf, -kInf, "EInvalidOp", 0},
    // Division by zero.
    {"1/0", Op::Div, 1, 0, "EZeroDivide", 0},
    {"-1/-0", Op::Div, -1, -0.0L, "EZeroDivide", 0},
    {"1e-4940/0", Op::Div, 0x1p-16440L, 0, "EZeroDivide", 0},
    {"inf/0 is no fault", Op::Div, kInf, 0, nullptr, kInf},
    // Overflow of the extended range.
    {"max*2", Op::Mul, kMax, 2, "EOverflow", 0},
    {"max+max", Op::Add, kMax, kMax, "EOverflow", 0},
    {"-max-max", Op::Sub, -kMax, kMax, "EOverflow", 0},
    {"max/0.5", Op::Div, kMax, 0.5L, "EOverflow", 0},
    // Infinite operands give infinities without a fault; tiny results underflow quietly.
    {"inf*2", Op::Mul, kInf, 2, nullptr, kInf},
    {"inf+1", Op::Add, kInf, 1, nullptr, kInf},
    {"min*min", Op::Mul, 0x1p-16382L, 0x1p-16382L, nullptr, 0},
    {"denormal result", Op::Div, 0x1p-16382L, 4, nullptr, 0x1p-16384L},
};

// The failure, if there is one, comes out of the operator as an exception, so callers wrap this in
// FailureKind. The return after the switch serves only a value outside the four enumerators.
Extended Apply(Op op, Extended a, Extended b) {
    switch (op) {
        case Op::Add: return a + b;
        case Op::Sub: return a - b;
        case Op::Mul: return a * b;
        case Op::Div: return a / b;
    }
    return {};
}

// Turns an exception into its class name so that it can be compared as text. Only Exception and
// what derives from it is caught; anything else leaves this function and fails the running test.
std::string FailureKind(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.ClassName();
    }
    return "none";
}

TEST(ExtendedTest, OperationsFailWhereTheUnitWouldTrap) {
    for (const OpCase& c : kOpCases) {
        SCOPED_TRACE(c.name);
        Extended result;
        // The result is assigned only if nothing is thrown, which is why it is examined only in
        // the branch that expects no failure.
        const std::string kind = FailureKind([&] { result = Apply(c.op, Extended(c.a), Extended(c.b)); });
        if (c.failure != nullptr) {
            EXPECT_EQ(kind, c.failure);
        } else {
            EXPECT_EQ(kind, "none");
            EXPECT_SAME_EXTENDED(result.value(), c.result);
        }
    }
}

// Negative zero is its own root, but any value below zero is invalid, even -2^-16445, the smallest
// magnitude an 80-bit extended can hold.
TEST(ExtendedTest, SquareRoot) {
    EXPECT_SAME_EXTENDED(Sqrt(Extended(2)).value(), std::sqrt(2.0L));
    EXPECT_SAME_EXTENDED(Sqrt(Extended(-0.0L)).value(), -0.0L);
    EXPECT_SAME_EXTENDED(Sqrt(Extended(kInf)).value(), kInf);
    EXPECT_EQ(FailureKind([] { Sqrt(Extended(-1)); }), "EInvalidOp");
    EXPECT_EQ(FailureKind([] { Sqrt(Extended(-0x1p-16445L)); }), "EInvalidOp");
    EXPECT_EQ(FailureKind([] { Sqrt(Extended(-kInf)); }), "EInvalidOp");
}

TEST(ExtendedTest, StoreRoundsToDoubleAndOverflowsBeyondItsRange) {
    // 7 is a marker that none of the stores should produce, so a store that did nothing would
    // show.
    double target = 7;
    Store(target, Extended(1.0L / 3));
    EXPECT_EQ(target, 1.0 / 3);

    // Halfway to the next power of two would be the first value that rounds up
    // to infinity; just below it still rounds to the largest double.
    const long double just_below = static_cast<long double>(DBL_MAX) + 0x1p970L - 0x1p960L;
    // DBL_MAX is 2^1024 - 2^971, and half its last step is 2^970. Taking 2^960 off that halfway
    // point is the smallest step a 64-bit significand allows here, so this is the closest
    // neighbour that still rounds down.
    Store(target, Extended(just_below));
    EXPECT_EQ(target, DBL_MAX);

    target = 7;
    // The first value is the exact tie, which rounds to even and so to 2^1024, out of range for
    // double. The others lie further out, one of them negative.
    for (long double beyond : {static_cast<long double>(DBL_MAX) + 0x1p970L, 1e309L, -1e4000L, kMax}) {
        SCOPED_TRACE(ToH80(beyond));
        EXPECT_EQ(FailureKind([&] { Store(target, Extended(beyond)); }), "EOverflow");
        EXPECT_EQ(target, 7) << "a failed store leaves its variable as it was";
    }

    // An infinity that is already in the operand is stored as it is; overflow is reported only for
    // finite values.
    Store(target, Extended(-kInf));
    EXPECT_EQ(target, -std::numeric_limits<double>::infinity());
    Store(target, Extended(1e-320L));
    EXPECT_EQ(target, 1e-320) << "a subnormal double, without a failure";
    // Far below the smallest subnormal double, about 4.9e-324, so it becomes zero. Here too no
    // exception is expected: one would end the test.
    Store(target, Extended(1e-400L));
    EXPECT_EQ(target, 0.0);
}

TEST(ExtendedTest, FailureTextsAndKinds) {
    const EInvalidOp invalid;
    const EZeroDivide zero_divide;
    const EOverflow overflow;
    const EUnderflow underflow;
    EXPECT_EQ(invalid.Message(), u"Invalid floating point operation");
    EXPECT_EQ(zero_divide.Message(), u"Floating point division by zero");
    EXPECT_EQ(overflow.Message(), u"Floating point overflow");
    EXPECT_EQ(underflow.Message(), u"Floating point underflow");
    for (const EMathError* e : std::initializer_list<const EMathError*>{&invalid, &zero_divide, &overflow, &underflow}) {
        EXPECT_NE(dynamic_cast<const EExternal*>(e), nullptr);
    }
    // The accented letter checks that the UTF-16 message reaches what() in the encoding of the
    // narrow literal.
    const EConvertError convert(u"'é' is not a valid floating point value");
    EXPECT_STREQ(convert.what(), "'é' is not a valid floating point value");
    // A conversion error is an Exception but not an EMathError, so a handler for arithmetic
    // failures does not catch it.
    EXPECT_EQ(dynamic_cast<const EMathError*>(static_cast<const Exception*>(&convert)), nullptr);
}

TEST(ExtendedTest, H80AndH64Images) {
    EXPECT_EQ(ToH80(1.0L), "3fff8000000000000000");
    EXPECT_EQ(ToH80(-0.0L), "80000000000000000000");
    EXPECT_EQ(ToH80(-kInf), "ffff8000000000000000");
    EXPECT_EQ(ToH64(1.0), "3ff0000000000000");
    EXPECT_EQ(ToH64(-2.5), "c004000000000000");
}

}  // namespace
}  // namespace kvadrat
