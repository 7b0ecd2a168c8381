// 80-bit extended arithmetic whose every operation fails where the x87 unit,
// with invalid operation, zero divide and overflow unmasked, would trap.
// The checks are explicit; the hardware runs with every exception masked.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace kvadrat {

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended type (64-bit significand)");
static_assert(std::numeric_limits<long double>::is_iec559);

class Extended {
public:
    constexpr Extended() = default;
    constexpr explicit Extended(long double v) : v_(v) {}

    constexpr long double value() const { return v_; }

    // Each rounds to extended and raises EInvalidOp, EZeroDivide or EOverflow.
    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b);
    friend Extended operator*(Extended a, Extended b);
    friend Extended operator/(Extended a, Extended b);
    // Negation is exact and never fails.
    friend constexpr Extended operator-(Extended a) { return Extended(-a.v_); }

private:
    long double v_ = 0;
};

// EInvalidOp for a negative argument; the root of −0 is −0.
Extended Sqrt(Extended x);

// Rounds to double and assigns. A finite value beyond the double range raises
// EOverflow and leaves the target as it was; infinities store as they are.
void Store(double& target, Extended x);

// Sets the x87 unit to 64-bit significand, round to nearest, all exceptions
// masked: the state the checks above assume. Run once at start.
void PrepareFloatingPoint();

// The 80-bit image as 20 lowercase hex digits: sign and exponent word, then
// the 64-bit significand (1.0 is 3fff8000000000000000).
std::string ToH80(long double x);
// The double's bits as 16 lowercase hex digits.
std::string ToH64(double x);

}  // namespace kvadrat
