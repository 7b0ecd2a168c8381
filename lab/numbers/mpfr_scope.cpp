// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/numbers/mpfr_scope.h"

#include <memory>

namespace kvadrat::lab {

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
