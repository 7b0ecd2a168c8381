// SPDX-License-Identifier: GPL-3.0-or-later
#include "number_text.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstring>
#include <limits>

#include "failures.h"
#include "utf.h"

namespace kvadrat {

TFormatSettings CurrentFormatSettings;

namespace {

#include "power10_tables.inc"

static_assert(std::size(kPowersUnit) == 32 && std::size(kPowers32Step) == 15 &&
              std::size(kPowers512Step) == 9);

// 10 × 512: the tables reach 10^(31 + 15·32 + 9·512) = 10^5119.
constexpr std::int64_t kScaleLimit = 5120;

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

// The LC_NUMERIC separator of the locale newlocale finds under name; "" makes
// newlocale take it from the environment.
char16_t LocaleSeparator(const char* name) {
    char16_t separator = u'.';
    if (locale_t numeric = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr))) {
        const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
#ifdef __GLIBC__
        const char* charset = nl_langinfo_l(_NL_NUMERIC_CODESET, numeric);
#else
        const char* charset = nl_langinfo_l(CODESET, numeric);
#endif
        if (radix != nullptr && charset != nullptr) {
            const auto decoded = DecodeToUtf16(radix, charset);
            if (decoded && decoded->size() == 1) separator = (*decoded)[0];
        }
        freelocale(numeric);
    }
    return separator;
}

}  // namespace

void ReadLocaleFormatSettings() { CurrentFormatSettings.DecimalSeparator = LocaleSeparator(""); }

void ReadLocaleFormatSettingsFrom(std::string_view numericLocaleName) {
    // "" would mean the environment here, and a NUL would cut the name short.
    const bool usable = !numericLocaleName.empty() && numericLocaleName.find('\0') == std::string_view::npos;
    CurrentFormatSettings.DecimalSeparator = usable ? LocaleSeparator(std::string(numericLocaleName).c_str()) : u'.';
}

ScaleResult ScaleByPowerOfTen(Extended x, std::int64_t n) {
    if (n == 0) return {x, false};
    if (n > 0) {
        if (n >= kScaleLimit) return {x.IsZero() ? x : Extended::Infinity(), false};
        Extended v = RoundedProduct(x, kPowersUnit[n % 32]);
        const std::int64_t m = n / 32;
        if (m % 16 != 0) v = RoundedProduct(v, kPowers32Step[m % 16 - 1]);
        if (m / 16 != 0) v = RoundedProduct(v, kPowers512Step[m / 16 - 1]);
        return {v, v.IsInfinity() && x.IsFinite()};
    }
    if (n <= -kScaleLimit) return {Extended(), false};
    const std::int64_t p = -n;
    Extended v = RoundedQuotient(x, kPowersUnit[p % 32]);
    if ((p / 32) % 16 != 0) v = RoundedQuotient(v, kPowers32Step[(p / 32) % 16 - 1]);
    if (p / 512 != 0) v = RoundedQuotient(v, kPowers512Step[p / 512 - 1]);
    return {v, false};
}

namespace {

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
        while (Take(u' ')) {
        }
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

}  // namespace

Extended LocaleTextToReal(std::u16string_view whole, const TFormatSettings& settings) {
    const auto reject = [whole]() {
        std::u16string message;
        message.reserve(whole.size() + 40);
        message.append(u"'").append(whole).append(u"' is not a valid floating point value");
        return EConvertError(std::move(message));
    };
    NumberScanner scan(UpToNul(whole));
    DigitAccumulator digits;
    bool in_range = true;
    const auto accumulate = [&digits, &in_range](char16_t digit) {
        in_range &= digits.Add(digit);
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
    return negative ? -scaled.value : scaled.value;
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

namespace {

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
    const int e2 = biased - 16383;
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

std::size_t RealToGeneralText(Extended value, const TFormatSettings& settings,
                              char16_t (&out)[kGeneralTextMax]) {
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
