// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_to_real.h"

#include <algorithm>
#include <limits>
#include <string>

#include "failures.h"
#include "power_of_ten.h"

namespace kvadrat {

namespace {

const Extended kTen(10.0);

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A text ends at its first NUL unit.
std::u16string_view UpToNul(std::u16string_view text) {
    const std::size_t nul = text.find(u'\0');
    return nul == std::u16string_view::npos ? text : text.substr(0, nul);
}

// The digits of a number text, all of them, as v ← v·10 then v ← v + d, each
// rounded to extended. While v stays below 2^64 every step is exact, so a
// 64-bit integer gives the same value with less work.
class DigitAccumulator {
public:
    // false when the value went beyond the extended range (it is then ∞).
    bool Add(char16_t digit) {
        const unsigned d = digit - u'0';
        if (!extended_) {
            if (exact_ <= kExactLimit) {
                exact_ = exact_ * 10 + d;
                return true;
            }
            extended_ = true;
            v_ = Extended::FromUnsigned(exact_);
        }
        const Extended shifted = RoundedProduct(v_, kTen);
        v_ = RoundedSum(shifted, Extended::FromUnsigned(d));
        return !v_.IsInfinity();
    }

    Extended Value() const { return extended_ ? v_ : Extended::FromUnsigned(exact_); }

private:
    // Largest v for which v·10 + 9 is still below 2^64.
    static constexpr std::uint64_t kExactLimit = (UINT64_MAX - 9) / 10;

    std::uint64_t exact_ = 0;
    Extended v_;
    bool extended_ = false;
};

// Steps through a number text. Both readers skip blanks, take a sign and run
// over digits the same way; what an exponent may look like is each reader's own.
class NumberScanner {
public:
    explicit NumberScanner(std::u16string_view text) : text_(text) {}

    std::size_t Position() const { return i_; }
    bool AtEnd() const { return i_ == text_.size(); }
    bool Take(char16_t c) { return !AtEnd() && text_[i_] == c ? (++i_, true) : false; }
    bool TakeExponentMark() { return Take(u'E') || Take(u'e'); }
    bool AtDigit() const { return !AtEnd() && IsDigit(text_[i_]); }

    void SkipBlanks() {
        while (Take(u' ')) {}
    }

    // true for '-'; '+' and no sign read as positive.
    bool TakeSign() { return Take(u'-') ? true : (Take(u'+'), false); }

    // Takes digits while each(digit) agrees to have one; returns how many.
    template <class Each>
    std::int64_t TakeDigits(Each each) {
        const std::size_t start = i_;
        while (AtDigit() && each(text_[i_])) ++i_;
        return static_cast<std::int64_t>(i_ - start);
    }

private:
    std::u16string_view text_;
    std::size_t i_ = 0;
};

// Both locale readers: the value, and the parts where they are wanted.
Extended ReadLocale(std::u16string_view whole, const TFormatSettings& settings, DecimalParts* parts) {
    const auto reject = [whole]() {
        std::u16string message;
        message.reserve(whole.size() + 40);
        message.append(u"'").append(whole).append(u"' is not a valid floating point value");
        return EConvertError(std::move(message));
    };
    NumberScanner scan(UpToNul(whole));
    DigitAccumulator digits;
    bool in_range = true;
    const auto accumulate = [&digits, &in_range, parts](char16_t digit) {
        in_range &= digits.Add(digit);
        if (parts) parts->digits.push_back(static_cast<char>(digit));
        return true;
    };

    scan.SkipBlanks();
    const bool negative = scan.TakeSign();
    std::int64_t taken = scan.TakeDigits(accumulate);
    std::int64_t fraction_digits = 0;
    if (scan.Take(settings.DecimalSeparator)) {
        fraction_digits = scan.TakeDigits(accumulate);
        taken += 1 + fraction_digits;
    }
    if (taken == 0) throw reject();

    // At most four significant exponent digits are read: a fifth one is left
    // over and rejects the text below.
    int exponent = 0;
    if (scan.TakeExponentMark()) {
        const bool exponent_negative = scan.TakeSign();
        scan.TakeDigits([&exponent](char16_t digit) {
            if (exponent >= 500) return false;
            exponent = exponent * 10 + (digit - u'0');
            return true;
        });
        if (exponent_negative) exponent = -exponent;
    }
    scan.SkipBlanks();
    if (!scan.AtEnd()) throw reject();

    const ScaleResult scaled = ScaleByPowerOfTen(digits.Value(), exponent - fraction_digits);
    if (!in_range || scaled.overflow) throw reject();
    if (parts) {
        parts->negative = negative;
        parts->exponent = exponent - fraction_digits;
        parts->end = scan.Position();
    }
    return negative ? -scaled.value : scaled.value;
}

}  // namespace

Extended LocaleTextToReal(std::u16string_view whole, const TFormatSettings& settings) {
    return ReadLocale(whole, settings, nullptr);
}

LocaleTextParts LocaleTextToParts(std::u16string_view whole, const TFormatSettings& settings) {
    LocaleTextParts read;
    read.value = ReadLocale(whole, settings, &read.parts);
    return read;
}

PointTextResult PointTextToReal(std::u16string_view whole) {
    NumberScanner scan(UpToNul(whole));
    const auto position = [&scan] {
        return static_cast<std::int32_t>(
            std::min<std::size_t>(scan.Position() + 1, std::numeric_limits<std::int32_t>::max()));
    };
    DigitAccumulator digits;
    const auto accumulate = [&digits](char16_t digit) {
        if (!digits.Add(digit)) throw EOverflow();
        return true;
    };

    scan.SkipBlanks();
    const bool negative = scan.TakeSign();
    if (scan.AtEnd()) return {Extended(), position()};

    scan.TakeDigits(accumulate);
    const std::int64_t fraction_digits = scan.Take(u'.') ? scan.TakeDigits(accumulate) : 0;

    // Taken in full: it saturates far beyond any exponent sum that matters,
    // and the fraction digit count (bounded by the text's length) cannot
    // bring a saturated value back into range.
    constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;
    std::int64_t exponent = 0;
    if (!scan.AtEnd()) {
        if (!scan.TakeExponentMark()) return {digits.Value(), position()};
        const bool exponent_negative = scan.TakeSign();
        if (!scan.AtDigit()) return {digits.Value(), position()};
        scan.TakeDigits([&exponent](char16_t digit) {
            if (exponent < kExponentCap) exponent = exponent * 10 + (digit - u'0');
            return true;
        });
        if (!scan.AtEnd()) return {digits.Value(), position()};
        if (exponent_negative) exponent = -exponent;
    }

    const ScaleResult scaled = ScaleByPowerOfTen(digits.Value(), exponent - fraction_digits);
    if (scaled.overflow) throw EOverflow();
    return {negative ? -scaled.value : scaled.value, 0};
}

}  // namespace kvadrat
