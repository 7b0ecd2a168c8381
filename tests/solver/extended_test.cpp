// SPDX-License-Identifier: GPL-3.0-or-later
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

using testing::H80;
using testing::Scaled;

const Extended kInf = Extended::Infinity();
const Extended kMax = Extended::Max();
const Extended kZero;
const Extended kOne(1.0);

enum class Op { Add, Sub, Mul, Div };

struct OpCase {
    const char* name;
    Op op;
    Extended a, b;
    const char* failure;  // nullptr: the result below
    Extended result;
};

// Which operations fail, and how, where the x87 unit with invalid operation,
// zero divide and overflow unmasked would trap.
const OpCase kOpCases[] = {
    // Rounded to extended, not to double.
    {"1 + 2^-63", Op::Add, kOne, Scaled(1, -63), nullptr, Scaled(0x8000000000000001, -63)},
    {"1/3", Op::Div, kOne, Extended(3.0), nullptr, H80("3ffdaaaaaaaaaaaaaaab")},
    {"1 + 2^-64, a tie to even", Op::Add, kOne, Scaled(1, -64), nullptr, kOne},
    {"1 + 3·2^-65, a tie up", Op::Add, kOne, Scaled(3, -64), nullptr, Scaled(0x8000000000000002, -63)},
    {"x - x is +0", Op::Sub, Extended(5.0), Extended(5.0), nullptr, kZero},
    {"-0 + -0 is -0", Op::Add, -kZero, -kZero, nullptr, -kZero},
    // Invalid operations.
    {"0/0", Op::Div, kZero, kZero, "EInvalidOp", {}},
    {"-0/0", Op::Div, -kZero, kZero, "EInvalidOp", {}},
    {"inf-inf", Op::Sub, kInf, kInf, "EInvalidOp", {}},
    {"inf+-inf", Op::Add, kInf, -kInf, "EInvalidOp", {}},
    {"0*inf", Op::Mul, kZero, kInf, "EInvalidOp", {}},
    {"inf/inf", Op::Div, kInf, -kInf, "EInvalidOp", {}},
    // Division by zero.
    {"1/0", Op::Div, kOne, kZero, "EZeroDivide", {}},
    {"-1/-0", Op::Div, -kOne, -kZero, "EZeroDivide", {}},
    {"1e-4940/0", Op::Div, Scaled(1, -16440), kZero, "EZeroDivide", {}},
    {"inf/0 is no fault", Op::Div, kInf, kZero, nullptr, kInf},
    // Overflow of the extended range.
    {"max*2", Op::Mul, kMax, Extended(2.0), "EOverflow", {}},
    {"max+max", Op::Add, kMax, kMax, "EOverflow", {}},
    {"-max-max", Op::Sub, -kMax, kMax, "EOverflow", {}},
    {"max/0.5", Op::Div, kMax, Extended(0.5), "EOverflow", {}},
    {"max + half an ulp rounds up", Op::Add, kMax, Scaled(1, 16319), "EOverflow", {}},
    {"max + less than half an ulp", Op::Add, kMax, Scaled(1, 16318), nullptr, kMax},
    // Infinite operands give infinities without a fault; tiny results underflow quietly.
    {"inf*2", Op::Mul, kInf, Extended(2.0), nullptr, kInf},
    {"inf+1", Op::Add, kInf, kOne, nullptr, kInf},
    {"min*min", Op::Mul, Scaled(1, -16382), Scaled(1, -16382), nullptr, kZero},
    {"denormal result", Op::Div, Scaled(1, -16382), Extended(4.0), nullptr, Scaled(1, -16384)},
    {"denormal rounded to fewer bits", Op::Mul, Scaled(0x8000000000000003, -63), Scaled(1, -16384), nullptr,
     Scaled(0x2000000000000001, -16445)},
    {"half the smallest denormal is 0", Op::Div, Scaled(1, -16445), Extended(2.0), nullptr, kZero},
    {"three quarters of it round up", Op::Mul, Scaled(1, -16445), Extended(0.75), nullptr, Scaled(1, -16445)},
};

Extended Apply(Op op, Extended a, Extended b) {
    switch (op) {
        case Op::Add: return a + b;
        case Op::Sub: return a - b;
        case Op::Mul: return a * b;
        case Op::Div: return a / b;
    }
    return {};
}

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
        const std::string kind = FailureKind([&] { result = Apply(c.op, Extended(c.a), Extended(c.b)); });
        if (c.failure != nullptr) {
            EXPECT_EQ(kind, c.failure);
        } else {
            EXPECT_EQ(kind, "none");
            EXPECT_SAME_EXTENDED(result, c.result);
        }
    }
}

TEST(ExtendedTest, SquareRoot) {
    EXPECT_SAME_EXTENDED(Sqrt(Extended(2.0)), H80("3fffb504f333f9de6484"));
    EXPECT_SAME_EXTENDED(Sqrt(-kZero), -kZero);
    EXPECT_SAME_EXTENDED(Sqrt(kInf), kInf);
    EXPECT_SAME_EXTENDED(Sqrt(Scaled(1, -16444)), Scaled(1, -8222)) << "of a denormal";
    EXPECT_EQ(FailureKind([] { Sqrt(-kOne); }), "EInvalidOp");
    EXPECT_EQ(FailureKind([] { Sqrt(-Scaled(1, -16445)); }), "EInvalidOp");
    EXPECT_EQ(FailureKind([] { Sqrt(-kInf); }), "EInvalidOp");
}

TEST(ExtendedTest, StoreRoundsToDoubleAndOverflowsBeyondItsRange) {
    double target = 7;
    Store(target, H80("3ffdaaaaaaaaaaaaaaab"));
    EXPECT_EQ(target, 1.0 / 3);

    // Halfway to the next power of two would be the first value that rounds up
    // to infinity; just below it still rounds to the largest double.
    const Extended just_below = Extended(DBL_MAX) + Extended(0x1p970) - Extended(0x1p960);
    Store(target, just_below);
    EXPECT_EQ(target, DBL_MAX);

    target = 7;
    for (Extended beyond : {Extended(DBL_MAX) + Extended(0x1p970), Scaled(1, 1100), -Scaled(1, 13000), kMax}) {
        SCOPED_TRACE(ToH80(beyond));
        EXPECT_EQ(FailureKind([&] { Store(target, Extended(beyond)); }), "EOverflow");
        EXPECT_EQ(target, 7) << "a failed store leaves its variable as it was";
    }

    Store(target, -kInf);
    EXPECT_EQ(target, -std::numeric_limits<double>::infinity());
    Store(target, Scaled(0x8000000000000001, -1126));
    EXPECT_EQ(target, 0x1p-1063) << "a subnormal double, without a failure";
    Store(target, Scaled(3, -1075));
    EXPECT_EQ(target, 0x1p-1073) << "a tie between subnormals goes to even";
    Store(target, Scaled(1, -1330));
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
    for (const EMathError* e :
         std::initializer_list<const EMathError*>{&invalid, &zero_divide, &overflow, &underflow}) {
        EXPECT_NE(dynamic_cast<const EExternal*>(e), nullptr);
    }
    const EConvertError convert(u"'é' is not a valid floating point value");
    EXPECT_STREQ(convert.what(), "'é' is not a valid floating point value");
    EXPECT_EQ(dynamic_cast<const EMathError*>(static_cast<const Exception*>(&convert)), nullptr);
}

// Each kind names itself and is caught as the kinds above it, and only those.
TEST(ExtendedTest, EveryFailureKindNamesItselfAndItsFamily) {
    const struct {
        std::function<void()> raise;
        const char* name;
        bool external, math;
    } cases[] = {
        {[] { throw EConvertError(u"m"); }, "EConvertError", false, false},
        {[] { throw EExternal(u"m"); }, "EExternal", true, false},
        {[] { throw EMathError(u"m"); }, "EMathError", true, true},
        {[] { throw EInvalidOp(); }, "EInvalidOp", true, true},
        {[] { throw EZeroDivide(); }, "EZeroDivide", true, true},
        {[] { throw EOverflow(); }, "EOverflow", true, true},
        {[] { throw EUnderflow(); }, "EUnderflow", true, true},
        {[] { throw EFOpenError(u"m"); }, "EFOpenError", false, false},
        {[] { throw EEncodingError(u"m"); }, "EEncodingError", false, false},
        {[] { throw EInvalidOperation(u"m"); }, "EInvalidOperation", false, false},
        {[] { throw EAbort(u"m"); }, "EAbort", false, false},
        {[] { throw Exception(u"m"); }, "Exception", false, false},
    };
    // A step that raised nothing has no name.
    EXPECT_STREQ(FailureClassName(FailureClass::None), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.raise();
            ADD_FAILURE() << "nothing raised";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.ClassName(), c.name);
            EXPECT_EQ(dynamic_cast<const EExternal*>(&e) != nullptr, c.external);
            EXPECT_EQ(dynamic_cast<const EMathError*>(&e) != nullptr, c.math);
            if (!c.math) {
                EXPECT_EQ(e.Message(), u"m");
            }
            EXPECT_STREQ(e.what(), Utf16ToUtf8(e.Message()).c_str());
        }
    }
}

TEST(ExtendedTest, H80AndH64Images) {
    EXPECT_EQ(ToH80(kOne), "3fff8000000000000000");
    EXPECT_EQ(ToH80(-kZero), "80000000000000000000");
    EXPECT_EQ(ToH80(-kInf), "ffff8000000000000000");
    EXPECT_EQ(ToH80(Extended(0x1p-1074)), "3bcd8000000000000000") << "a subnormal double is normal in extended";
    EXPECT_EQ(ToH80(Extended::FromUnsigned(10)), "4002a000000000000000");
    Extended parsed;
    EXPECT_TRUE(FromH80("ffffc000000000000000", parsed));
    EXPECT_TRUE(parsed.IsNaN());
    for (const char* bad : {"", "3fff800000000000000", "3fff8000000000000000 ", "-fff8000000000000000",
                            "3fff-000000000000000", "3fffx000000000000000"}) {
        EXPECT_FALSE(FromH80(bad, parsed)) << bad;
    }
    EXPECT_EQ(ToH64(1.0), "3ff0000000000000");
    EXPECT_EQ(ToH64(-2.5), "c004000000000000");
}

}  // namespace
}  // namespace kvadrat
