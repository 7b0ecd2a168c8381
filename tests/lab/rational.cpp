// SPDX-License-Identifier: GPL-3.0-or-later
#include "rational.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kvadrat::lab_check {
namespace {

// mpz_set_ui takes an unsigned long, which is 32 bits in wasm.
void SetUnsigned64(mpz_ptr z, unsigned long long m) {
    mpz_set_ui(z, static_cast<unsigned long>(m >> 32));
    mpz_mul_2exp(z, z, 32);
    mpz_add_ui(z, z, static_cast<unsigned long>(m & 0xFFFFFFFFu));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // ToH80 writes lowercase only
}

}  // namespace

Rational Rational::Scaled(unsigned long long m, long e) {
    Rational x;
    SetUnsigned64(mpq_numref(x.q_), m);
    mpz_set_ui(mpq_denref(x.q_), 1);
    if (e >= 0) {
        mpq_mul_2exp(x.q_, x.q_, static_cast<mp_bitcnt_t>(e));
    } else {
        mpq_div_2exp(x.q_, x.q_, static_cast<mp_bitcnt_t>(-e));
    }
    return x;
}

Rational Rational::Pow10(long e) {
    Rational x;
    mpz_ui_pow_ui(mpq_numref(x.q_), 10, static_cast<unsigned long>(e < 0 ? -e : e));
    mpz_set_ui(mpq_denref(x.q_), 1);
    if (e < 0) mpq_inv(x.q_, x.q_);
    return x;
}

Rational Rational::Abs() const {
    Rational x;
    mpq_abs(x.q_, q_);
    return x;
}

Rational operator+(const Rational& x, const Rational& y) {
    Rational z;
    mpq_add(z.q_, x.q_, y.q_);
    return z;
}
Rational operator-(const Rational& x, const Rational& y) {
    Rational z;
    mpq_sub(z.q_, x.q_, y.q_);
    return z;
}
Rational operator*(const Rational& x, const Rational& y) {
    Rational z;
    mpq_mul(z.q_, x.q_, y.q_);
    return z;
}
Rational operator/(const Rational& x, const Rational& y) {
    Rational z;
    mpq_div(z.q_, x.q_, y.q_);
    return z;
}
Rational operator-(const Rational& x) {
    Rational z;
    mpq_neg(z.q_, x.q_);
    return z;
}

std::string Rational::Approximate() const {
    if (IsZero()) return "0";
    // Seventeen digits of |x|·10^-k, enough to tell doubles apart.
    const long k = FloorLog10(*this);
    const Rational scaled = Abs() / Pow10(k - 16);
    mpz_t n;
    mpz_init(n);
    mpz_tdiv_q(n, mpq_numref(scaled.get()), mpq_denref(scaled.get()));
    char* digits = mpz_get_str(nullptr, 10, n);
    std::string text = digits;
    void (*release)(void*, size_t) = nullptr;
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(digits, std::char_traits<char>::length(digits) + 1);
    mpz_clear(n);
    return (Sign() < 0 ? "-" : "") + text.substr(0, 1) + "." + text.substr(1) + "e" + std::to_string(k);
}

long FloorLog2(const Rational& x) {
    mpq_srcptr q = x.get();
    long e = static_cast<long>(mpz_sizeinbase(mpq_numref(q), 2)) - static_cast<long>(mpz_sizeinbase(mpq_denref(q), 2));
    // e or e − 1: |x| ≥ 2^e decides.
    if (x.Abs() < Rational::Pow2(e)) --e;
    return e;
}

long FloorLog10(const Rational& x) {
    // log10(2) < 0.30103; the estimate is within one or two of the answer.
    long k = static_cast<long>(static_cast<double>(FloorLog2(x)) * 0.30102999566398);
    const Rational m = x.Abs();
    while (m < Rational::Pow10(k)) --k;
    while (m >= Rational::Pow10(k + 1)) ++k;
    return k;
}

long UlpExponent(const Rational& x, BinaryFormat format) {
    if (x.IsZero()) return format.min_ulp_exponent;
    const long e = FloorLog2(x) - (format.precision - 1);
    return e < format.min_ulp_exponent ? format.min_ulp_exponent : e;
}

RoundedValue RoundToFormat(const Rational& x, BinaryFormat format) {
    RoundedValue out;
    if (x.IsZero()) return out;
    const long e = UlpExponent(x, format);
    // |x| / 2^e = n + fraction, rounded to an integer, ties to even.
    const Rational m = x.Abs() / Rational::Pow2(e);
    mpz_t n;
    mpz_init(n);
    mpz_fdiv_q(n, mpq_numref(m.get()), mpq_denref(m.get()));
    Rational whole;
    mpq_set_z(whole.get(), n);
    const int half = Compare(m - whole, Rational(1) / Rational(2));
    if (half > 0 || (half == 0 && mpz_odd_p(n))) mpz_add_ui(n, n, 1);
    mpq_set_z(out.value.get(), n);
    mpz_clear(n);
    out.value = out.value * Rational::Pow2(e);
    if (x.Sign() < 0) out.value = -out.value;
    out.overflow = out.value.Abs() >= Rational::Pow2(format.max_exponent + 1);
    return out;
}

bool IsRepresentable(const Rational& x, BinaryFormat format) {
    const RoundedValue rounded = RoundToFormat(x, format);
    return !rounded.overflow && rounded.value == x;
}

RoundingInterval IntervalOf(const Rational& r, BinaryFormat format) {
    const long e = UlpExponent(r, format);
    const Rational ulp = Rational::Pow2(e);
    // Below a power of two that is a normal number the spacing halves.
    const bool power_of_two = r == Rational::Pow2(FloorLog2(r));
    const bool gap_halves = power_of_two && e > format.min_ulp_exponent;
    const Rational below = gap_halves ? ulp / Rational(4) : ulp / Rational(2);
    const Rational significand = r / ulp;
    const bool even = mpz_even_p(mpq_numref(significand.get())) != 0;
    return {r - below, r + ulp / Rational(2), even};
}

std::optional<Image> ParseH80(std::string_view hex) {
    if (hex.size() != 20) return std::nullopt;
    std::uint64_t words[2] = {0, 0};
    for (std::size_t i = 0; i < hex.size(); ++i) {
        const int d = HexDigit(hex[i]);
        if (d < 0) return std::nullopt;
        std::uint64_t& word = words[i < 4 ? 0 : 1];
        word = word << 4 | static_cast<std::uint64_t>(d);
    }
    const std::uint64_t sign_exponent = words[0], significand = words[1];
    Image image;
    image.negative = (sign_exponent & 0x8000) != 0;
    const long biased = static_cast<long>(sign_exponent & 0x7FFF);
    const bool integer_bit = (significand >> 63) != 0;
    if (biased == 0x7FFF) {
        const bool fraction = (significand << 1) != 0;
        image.kind = fraction ? Image::Class::NaN : Image::Class::Infinity;
        image.canonical = integer_bit;
        return image;
    }
    // Biased exponent 0 scales as 1 does: the subnormals' unit is 2^-16445.
    image.value = Rational::Scaled(significand, (biased == 0 ? 1 : biased) - 16383 - 63);
    if (image.negative) image.value = -image.value;
    image.canonical = biased == 0 ? !integer_bit : integer_bit;
    return image;
}

std::optional<Decimal> ParseDecimal(std::string_view text, std::string_view separators) {
    Decimal out;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        out.negative = true;
        ++i;
    }
    std::string all;  // every mantissa digit
    long fraction_digits = 0;
    bool separator = false, any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            all += c;
            any = true;
            if (separator) ++fraction_digits;
        } else if (!separator && any && separators.find(c) != std::string_view::npos) {
            separator = true;
        } else {
            break;
        }
    }
    if (!any || (separator && fraction_digits == 0)) return std::nullopt;
    out.trailing_zero = separator && all.back() == '0';
    long exponent = 0;
    if (i < text.size()) {
        if (text[i] != 'E' && text[i] != 'e') return std::nullopt;
        ++i;
        bool negative_exponent = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative_exponent = text[i++] == '-';
        if (i == text.size()) return std::nullopt;
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9' || exponent > 100000) return std::nullopt;
            exponent = exponent * 10 + (text[i] - '0');
        }
        if (negative_exponent) exponent = -exponent;
    }
    exponent -= fraction_digits;
    // Leading zeros say nothing; trailing ones move into the exponent.
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) {
        out.digits.clear();
        out.exponent = 0;
        return out;
    }
    std::string digits = all.substr(first);
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    out.digits = digits;
    out.exponent = exponent;
    mpz_t n;
    mpz_init(n);
    mpz_set_str(n, digits.c_str(), 10);
    mpq_set_z(out.value.get(), n);
    mpz_clear(n);
    out.value = out.value * Rational::Pow10(exponent);
    if (out.negative) out.value = -out.value;
    return out;
}

}  // namespace kvadrat::lab_check
