// SPDX-License-Identifier: GPL-3.0-or-later
#include "real_to_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "extended_mpfr.h"
#include "power_of_ten.h"

namespace kvadrat {

namespace {

const Extended kTen(10.0);

// The decimal intermediate of RealToGeneralText: 0.d1d2d3… × 10^exponent.
struct DecimalForm {
    enum class Kind { Finite, Infinity, NotANumber } kind = Kind::Finite;
    bool negative = false;
    int exponent = 0;
    char digits[18];
    int length = 0;  // 0 to 18 digits, no trailing '0'; none for zero
};

// "00" "01" … "99": two digits per division.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int k = 0; k < 100; ++k) {
        pairs[2 * k] = static_cast<char>('0' + k / 10);
        pairs[2 * k + 1] = static_cast<char>('0' + k % 10);
    }
    return pairs;
}();

// value < 10^9 as exactly nine digits, leading zeros included.
void WriteNineDigits(std::uint32_t value, char* out) {
    for (int k = 7; k >= 1; k -= 2) {
        std::memcpy(out + k, &kDigitPairs[2 * (value % 100)], 2);
        value /= 100;
    }
    out[0] = static_cast<char>('0' + value);
}

const Extended kE17 = Extended::FromUnsigned(100'000'000'000'000'000);
const Extended kE18 = Extended::FromUnsigned(1'000'000'000'000'000'000);

// |value| × 10^(18 − exponent) rounded to a whole number, ties to even.
Extended EighteenDigits(Extended magnitude, int exponent) {
    return RoundToInteger(ScaleByPowerOfTen(magnitude, 18 - exponent).value);
}

DecimalForm ToDecimalForm(Extended value) {
    DecimalForm form;
    const int biased = value.BiasedExponent();
    if (biased == 0) return form;  // zero, −0 and the extended subnormals print as 0
    if (value.IsNaN()) {
        form.kind = DecimalForm::Kind::NotANumber;
        return form;
    }
    form.negative = value.SignBit();
    if (value.IsInfinity()) {
        form.kind = DecimalForm::Kind::Infinity;
        return form;
    }

    const Extended magnitude = form.negative ? -value : value;
    const int e2 = BinaryExponent(magnitude);
    // 19728 / 65536 stands for log10 2; the shift rounds toward −∞.
    int exponent = ((e2 * 19728) >> 16) + 1;
    Extended y = EighteenDigits(magnitude, exponent);
    if (y >= kE18) {  // the estimate was one too low
        y = RoundToInteger(RoundedQuotient(y, kTen));
        ++exponent;
    }
    if (y < kE17) {  // one too high (power-of-two exponents −681 and −877)
        --exponent;
        y = EighteenDigits(magnitude, exponent);
    }
    std::uint64_t whole = WholeToUnsigned(y);
    if (whole >= 1'000'000'000'000'000'000ULL) {  // y/10 rounded up to 10^18
        whole /= 10;
        ++exponent;
    }
    WriteNineDigits(static_cast<std::uint32_t>(whole / 1'000'000'000), form.digits);
    WriteNineDigits(static_cast<std::uint32_t>(whole % 1'000'000'000), form.digits + 9);

    // Half-up rounding of the 18-digit string to 15 digits.
    int length = 15;
    if (form.digits[15] >= '5') {
        int k = 14;
        while (k >= 0 && form.digits[k] == '9') --k;  // each digit that becomes ten is dropped
        if (k < 0) {
            form.digits[0] = '1';
            length = 1;
            ++exponent;
        } else {
            ++form.digits[k];
            length = k + 1;
        }
    } else {
        while (length > 0 && form.digits[length - 1] == '0') --length;
    }
    form.length = length;
    form.exponent = exponent;
    return form;
}

}  // namespace

std::size_t RealToGeneralText(Extended value, const TFormatSettings& settings, char16_t (&out)[kGeneralTextMax]) {
    const DecimalForm form = ToDecimalForm(value);
    std::size_t n = 0;
    const auto put = [&](char16_t c) { out[n++] = c; };
    const auto put_text = [&](std::u16string_view text) {
        for (char16_t c : text) put(c);
    };
    const auto put_digits = [&](int from, int to) {
        for (int k = from; k < to; ++k) put(static_cast<char16_t>(form.digits[k]));
    };

    if (form.kind == DecimalForm::Kind::NotANumber) {
        put_text(u"NAN");
        return n;
    }
    if (form.negative) put(u'-');
    if (form.kind == DecimalForm::Kind::Infinity) {
        put_text(u"INF");
        return n;
    }
    const int e = form.exponent;
    if (form.length == 0) {
        put(u'0');
    } else if (e > 15 || e < -3) {
        put_digits(0, 1);
        if (form.length > 1) {
            put(settings.DecimalSeparator);
            put_digits(1, form.length);
        }
        put(u'E');
        int shown = e - 1;
        if (shown < 0) {
            put(u'-');
            shown = -shown;
        }
        char16_t reversed[6];
        int count = 0;
        do {
            reversed[count++] = static_cast<char16_t>(u'0' + shown % 10);
            shown /= 10;
        } while (shown != 0);
        while (count > 0) put(reversed[--count]);
    } else if (e >= 1) {
        put_digits(0, std::min(e, form.length));
        for (int k = form.length; k < e; ++k) put(u'0');
        if (form.length > e) {
            put(settings.DecimalSeparator);
            put_digits(e, form.length);
        }
    } else {
        put(u'0');
        put(settings.DecimalSeparator);
        for (int k = 0; k < -e; ++k) put(u'0');
        put_digits(0, form.length);
    }
    return n;
}

std::u16string RealToGeneralText(Extended value, const TFormatSettings& settings) {
    char16_t buffer[kGeneralTextMax];
    const std::size_t length = RealToGeneralText(value, settings, buffer);
    return std::u16string(buffer, length);
}

}  // namespace kvadrat
