#include "extended.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
#include <fpu_control.h>
#endif

#include "failures.h"

namespace kvadrat {
namespace {

// Overflow: a finite computation gave an infinity. Invalid: a NaN came out of
// operands that were not NaN (they never are, since every NaN-making step
// fails first).
Extended Checked(long double result, long double a, long double b) {
    if (std::isnan(result)) throw EInvalidOp();
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) throw EOverflow();
    return Extended(result);
}

}  // namespace

Extended operator+(Extended a, Extended b) { return Checked(a.v_ + b.v_, a.v_, b.v_); }
Extended operator-(Extended a, Extended b) { return Checked(a.v_ - b.v_, a.v_, b.v_); }
Extended operator*(Extended a, Extended b) { return Checked(a.v_ * b.v_, a.v_, b.v_); }

Extended operator/(Extended a, Extended b) {
    if (b.v_ == 0) {
        if (a.v_ == 0) throw EInvalidOp();
        // An infinity divided by zero is an infinity, without a fault.
        if (std::isfinite(a.v_)) throw EZeroDivide();
    }
    return Checked(a.v_ / b.v_, a.v_, b.v_);
}

Extended Sqrt(Extended x) {
    if (x.value() < 0) throw EInvalidOp();
    return Extended(std::sqrt(x.value()));
}

void Store(double& target, Extended x) {
    const double rounded = static_cast<double>(x.value());
    if (std::isinf(rounded) && std::isfinite(x.value())) throw EOverflow();
    target = rounded;
}

void PrepareFloatingPoint() {
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
    fpu_control_t word = _FPU_EXTENDED | _FPU_RC_NEAREST | _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM |
                         _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
    _FPU_SETCW(word);
#endif
}

std::string ToH80(long double x) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof bytes);
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&sign_exponent, bytes + 8, 2);
    char out[21];
    std::snprintf(out, sizeof out, "%04x%016llx", static_cast<unsigned>(sign_exponent),
                  static_cast<unsigned long long>(significand));
    return out;
}

std::string ToH64(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(bits));
    return out;
}

}  // namespace kvadrat
