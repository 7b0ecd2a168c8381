// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/mpfr_scope.h"

#include <bit>
#include <cstdint>
#include <memory>

namespace kvadrat::lab {
namespace {

constexpr int kBias = 16383;

// A 64-bit integer exactly, in 32-bit halves: unsigned long is 32 bits on
// some of the machines the core runs on.
void SetUnsigned64(mpfr_ptr x, std::uint64_t n) {
    mpfr_set_ui(x, static_cast<unsigned long>(n >> 32), MPFR_RNDN);
    mpfr_mul_2ui(x, x, 32, MPFR_RNDN);
    mpfr_add_ui(x, x, static_cast<unsigned long>(n & 0xFFFF'FFFFu), MPFR_RNDN);
}

}  // namespace

int BinaryExponent(Extended x) {
    if (x.BiasedExponent() == 0) return 63 - std::countl_zero(x.Significand()) - (kBias - 1) - 63;
    return x.BiasedExponent() - kBias;
}

WideExponents::WideExponents() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

WideExponents::~WideExponents() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
}

Big::Big(Extended value) {
    mpfr_init2(x_, 64);
    if (value.IsNaN()) {
        mpfr_set_nan(x_);
    } else if (value.IsInfinity()) {
        mpfr_set_inf(x_, value.SignBit() ? -1 : 1);
    } else if (value.IsZero()) {
        mpfr_set_zero(x_, value.SignBit() ? -1 : 1);
    } else {
        SetUnsigned64(x_, value.Significand());
        const long scale = (value.BiasedExponent() == 0 ? 1 : value.BiasedExponent()) - kBias - 63;
        mpfr_mul_2si(x_, x_, scale, MPFR_RNDN);
        if (value.SignBit()) mpfr_neg(x_, x_, MPFR_RNDN);
    }
}

Extended ToExtended(mpfr_srcptr x) {
    if (mpfr_nan_p(x)) return Extended::FromImage(0xFFFF, 0xC000'0000'0000'0000);
    if (mpfr_inf_p(x)) return Extended::Infinity(mpfr_signbit(x) != 0);
    const std::uint16_t sign = mpfr_signbit(x) ? 0x8000u : 0u;
    if (mpfr_zero_p(x)) return Extended::FromImage(sign, 0);
    Big rounded;
    mpfr_abs(rounded.get(), x, MPFR_RNDN);
    // rounded = 0.1b…b × 2^e; scaled by 2^(64 − e), its 64 bits as an integer.
    const long e = mpfr_get_exp(rounded.get());
    mpfr_mul_2si(rounded.get(), rounded.get(), 64 - e, MPFR_RNDN);
    mpz_t whole, half;
    mpz_init(whole);
    mpz_init(half);
    mpfr_get_z(whole, rounded.get(), MPFR_RNDN);
    mpz_fdiv_q_2exp(half, whole, 32);
    std::uint64_t significand = static_cast<std::uint64_t>(mpz_get_ui(half)) << 32;
    mpz_fdiv_r_2exp(half, whole, 32);
    significand |= mpz_get_ui(half);
    mpz_clear(half);
    mpz_clear(whole);
    return Extended::FromImage(static_cast<std::uint16_t>(sign | (e - 1 + kBias)), significand);
}

DecimalDigits SignificantDigits(mpfr_srcptr x, int digits) {
    mpfr_exp_t exponent = 0;
    std::unique_ptr<char, void (*)(char*)> text(mpfr_get_str(nullptr, &exponent, 10, digits, x, MPFR_RNDN),
                                                mpfr_free_str);
    DecimalDigits decimal{false, text.get(), 0};
    std::string& mantissa = decimal.digits;
    if (mantissa.front() == '-') {
        decimal.negative = true;
        mantissa.erase(0, 1);
    }
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    // The value is 0.mantissa × 10^exponent.
    decimal.exponent = static_cast<long>(exponent) - 1;
    return decimal;
}

std::string PositionalText(const DecimalDigits& decimal, long fixed_below, char exponent_letter) {
    const std::string& mantissa = decimal.digits;
    const std::string sign = decimal.negative ? "-" : "";
    const long k = decimal.exponent;
    if (k >= -5 && k < fixed_below) {
        if (k < 0) return sign + "0." + std::string(static_cast<std::size_t>(-k - 1), '0') + mantissa;
        const auto point = static_cast<std::size_t>(k) + 1;
        if (point >= mantissa.size()) return sign + mantissa + std::string(point - mantissa.size(), '0');
        return sign + mantissa.substr(0, point) + "." + mantissa.substr(point);
    }
    std::string out = sign + mantissa.substr(0, 1);
    if (mantissa.size() > 1) out += "." + mantissa.substr(1);
    return out + exponent_letter + std::to_string(k);
}

std::string PositionalText(mpfr_srcptr x, int digits, long fixed_below, char exponent_letter) {
    return PositionalText(SignificantDigits(x, digits), fixed_below, exponent_letter);
}

}  // namespace kvadrat::lab
