// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/mpfr_scope.h"

#include <memory>

namespace kvadrat::lab {

std::string PositionalText(mpfr_srcptr x, int digits, long fixed_below, char exponent_letter) {
    mpfr_exp_t exponent = 0;
    std::unique_ptr<char, void (*)(char*)> text(mpfr_get_str(nullptr, &exponent, 10, digits, x, MPFR_RNDN),
                                                mpfr_free_str);
    std::string mantissa = text.get();
    std::string sign;
    if (mantissa.front() == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    // The value is 0.mantissa × 10^exponent; k is its decimal exponent.
    const long k = static_cast<long>(exponent) - 1;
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

}  // namespace kvadrat::lab
