// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/cases/drawn_cases.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "lab/numbers/exact_roots.h"
#include "lab/numbers/mp_values.h"
#include "solver/failures.h"
#include "solver/format_settings.h"
#include "solver/text_to_real.h"

namespace kvadrat::lab {
namespace {

// Each trap's and format's slot in a case's number, and in the streams its
// coefficients are drawn from, for good: a new trap or format takes a slot
// no other ever had; none moves. (The first ones took the places their
// enumerators had when the slots were fixed, so that their draws stayed.)
struct TrapEntry {
    Trap trap;
    std::string_view name;  // as the JSON lines name it
    std::uint64_t slot;
};
constexpr TrapEntry kTrapTable[] = {
    {Trap::Cancellation, "cancellation", 0}, {Trap::DiscriminantSign, "discriminant_sign", 1},
    {Trap::Overflow, "overflow", 2},         {Trap::Underflow, "underflow", 3},
    {Trap::DoubleRoot, "double_root", 4},
};
struct FormatEntry {
    Format format;
    std::uint64_t slot;
};
constexpr FormatEntry kFormatTable[] = {
    {Format::Extended, 0}, {Format::Double, 1}, {Format::Half, 2},
    {Format::BFloat16, 3}, {Format::Single, 4}, {Format::Quad, 5},
};

// In the order a teacher is offered them.
constexpr std::array kAllTraps = {Trap::Cancellation, Trap::DiscriminantSign, Trap::Overflow, Trap::Underflow,
                                  Trap::DoubleRoot};

// Every entry's slot below the bound and no slot twice; every trap and
// format offered has exactly one entry.
template <typename Table>
constexpr bool SlotsFit(const Table& table, std::uint64_t bound) {
    for (const auto& entry : table) {
        if (entry.slot >= bound) return false;
        for (const auto& other : table)
            if (&other != &entry && other.slot == entry.slot) return false;
    }
    return true;
}
template <typename Table, typename List, typename Key>
constexpr bool EachOnce(const Table& table, const List& list, Key key) {
    for (const auto& item : list) {
        int entries = 0;
        for (const auto& entry : table) entries += key(entry) == item ? 1 : 0;
        if (entries != 1) return false;
    }
    return std::size(table) == std::size(list);
}
static_assert(SlotsFit(kTrapTable, kTrapSlots), "a trap's slot is below kTrapSlots and its own");
static_assert(SlotsFit(kFormatTable, kFormatSlots), "a format's slot is below kFormatSlots and its own");
static_assert(EachOnce(kTrapTable, kAllTraps, [](const TrapEntry& e) { return e.trap; }),
              "every trap offered has one slot");
static_assert(EachOnce(kFormatTable, kAllFormats, [](const FormatEntry& e) { return e.format; }),
              "every format has one slot");
// StreamFor tags a stream with the trap's slot from bit 40, the format's from 32.
static_assert(kFormatSlots <= 256 && kTrapSlots <= 256, "the stream's tag keeps the slots apart");

constexpr const TrapEntry& EntryOf(Trap trap) {
    for (const TrapEntry& entry : kTrapTable)
        if (entry.trap == trap) return entry;
    return kTrapTable[0];  // unreachable: every trap has an entry
}

constexpr std::uint64_t SlotOf(Format format) {
    for (const FormatEntry& entry : kFormatTable)
        if (entry.format == format) return entry.slot;
    return kFormatSlots;  // unreachable: every format has a slot
}

// The digits storing may cost the formula free of cancellation against the
// typed roots, beyond the one a rounded answer may miss.
constexpr int kStoringDigits = 2;

// Draws of one seed before the fixed case, and draws the fixed case may take.
constexpr int kAttempts = 64;
constexpr int kFallbackAttempts = 4096;

// SplitMix64, written out so that every platform draws the same numbers.
class Generator {
public:
    explicit Generator(std::uint64_t state) : state_(state) {}
    std::uint64_t Next() {
        std::uint64_t z = state_ += 0x9E3779B97F4A7C15u;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // From low to high, both included; the bias of the remainder is far
    // below anything a classroom notices.
    long Between(long low, long high) {
        return low + static_cast<long>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }
    bool Coin() { return (Next() >> 63) != 0; }

private:
    std::uint64_t state_;
};

// One stream per trap, format, seed and attempt.
Generator StreamFor(Trap trap, Format format, std::uint64_t seed, int attempt) {
    Generator mix(seed);
    const std::uint64_t seeded = mix.Next();
    Generator tag((EntryOf(trap).slot << 40) ^ (SlotOf(format) << 32) ^ static_cast<std::uint64_t>(attempt));
    return Generator(seeded ^ tag.Next());
}

// The format's reach in powers of ten, by integers (log10 2 < 30103/100000):
// the decimal digits of its precision, the largest power of ten below its
// largest value and the smallest it holds as a normal number (as 10^−normal).
struct Reach {
    long digits, largest, normal;
};

Reach ReachOf(Format format) {
    const FormatTraits& traits = Traits(format);
    const long smallest_normal = traits.emin + traits.precision - 2;  // 2^this
    return {traits.precision * 30103 / 100000, (traits.emax - 1) * 30103 / 100000, -smallest_normal * 30103 / 100000};
}

// A decimal ±mantissa × 10^exponent as a student types it: plainly where
// that is short, else with an exponent after one digit.
struct Decimal {
    bool negative = false;
    std::uint64_t mantissa = 1;
    long exponent = 0;
};

std::u16string Text(Decimal value, char16_t separator) {
    while (value.mantissa % 10 == 0) {
        value.mantissa /= 10;
        ++value.exponent;
    }
    const std::string digits = std::to_string(value.mantissa);
    const long count = static_cast<long>(digits.size());
    const long point = count + value.exponent;  // digits before the separator
    std::u16string out = value.negative ? u"-" : u"";
    const auto append = [&out](const std::string& ascii) { out.append(ascii.begin(), ascii.end()); };
    if (value.exponent >= 0 && point <= 6) {
        append(digits + std::string(static_cast<std::size_t>(value.exponent), '0'));
    } else if (value.exponent < 0 && point > 0) {
        append(digits.substr(0, static_cast<std::size_t>(point)));
        out += separator;
        append(digits.substr(static_cast<std::size_t>(point)));
    } else if (value.exponent < 0 && point >= -3) {
        out += u'0';
        out += separator;
        append(std::string(static_cast<std::size_t>(-point), '0') + digits);
    } else {
        append(digits.substr(0, 1));
        if (count > 1) {
            out += separator;
            append(digits.substr(1));
        }
        append("E" + std::to_string(point - 1));
    }
    return out;
}

Decimal Digit(Generator& draw, long exponent) {
    return {draw.Coin(), static_cast<std::uint64_t>(draw.Between(1, 9)), exponent};
}

// Each trap's coefficients as a draw makes them; whether they show it is
// for ShowsTrap to say.
std::array<Decimal, 3> Coefficients(Trap trap, Format format, Generator& draw) {
    const Reach reach = ReachOf(format);
    switch (trap) {
        case Trap::Cancellation: {
            // |b| far above a and c, within the range for b·b.
            const long b_power = draw.Between(0, std::min((reach.largest - 1) / 2, reach.digits));
            const long c_power = draw.Between(0, std::min(reach.normal - 1, reach.digits));
            return {Digit(draw, 0), Digit(draw, b_power), Digit(draw, -c_power)};
        }
        case Trap::Overflow: {
            // b·b beyond the range, b itself and the roots within it.
            const long b_power = draw.Between(reach.largest / 2 + 1, reach.largest - 1);
            return {Digit(draw, 0), Digit(draw, b_power), Digit(draw, 0)};
        }
        case Trap::Underflow: {
            // All three of one small size: the roots are ordinary numbers,
            // b·b and 4·a·c fall below the normal range.
            const long power = -draw.Between(reach.normal / 2 + 1, reach.normal);
            return {Digit(draw, power), Digit(draw, power), Digit(draw, power)};
        }
        case Trap::DiscriminantSign:
        case Trap::DoubleRoot: break;
    }
    // a·(x − r)²: b = −2·a·r and c = a·r², so b² = 4·a·c in decimal; the
    // format's rounding of the three decides what D comes out as.
    const Decimal a = Digit(draw, -draw.Between(0, 1));
    const Decimal r = Digit(draw, -draw.Between(0, 2));
    return {a, Decimal{a.negative != r.negative, 2 * a.mantissa * r.mantissa, a.exponent + r.exponent},
            Decimal{a.negative, a.mantissa * r.mantissa * r.mantissa, a.exponent + 2 * r.exponent}};
}

std::array<std::u16string, 3> Texts(const std::array<Decimal, 3>& coefficients, char16_t separator) {
    return {Text(coefficients[0], separator), Text(coefficients[1], separator), Text(coefficients[2], separator)};
}

std::u16string WholeText(bool negative, mpz_srcptr whole) {
    std::string digits(mpz_sizeinbase(whole, 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, whole);
    digits.resize(digits.find('\0'));
    return (negative ? u"-" : u"") + std::u16string(digits.begin(), digits.end());
}

// A wrong sign of D that holds by hand too: the format holds a = ±1, an odd
// b of about p/2 + 2 bits and c exactly, 4·c is b² rounded to the format, so
// the textbook formula's D is 0 while by hand b² − 4·c is a small odd number.
std::array<std::u16string, 3> WholeDiscriminantCase(Format format, Generator& draw) {
    const long precision = Traits(format).precision;
    const int bits = static_cast<int>(precision / 2 + 2);  // at most 58: 64-bit words, also where long has 32
    const std::uint64_t odd =
        (std::uint64_t{1} << (bits - 1)) + 2 * (draw.Next() % (std::uint64_t{1} << (bits - 2))) + 1;
    mpz_t b, square, c;
    mpz_inits(b, square, c, nullptr);
    mpz_import(b, 1, 1, sizeof odd, 0, 0, &odd);
    mpz_mul(square, b, b);
    // b² to the format's precision, to nearest, ties to even: then 4·c.
    const auto shift = static_cast<mp_bitcnt_t>(static_cast<long>(mpz_sizeinbase(square, 2)) - precision);
    mpz_fdiv_q_2exp(c, square, shift);
    const bool above_half = mpz_tstbit(square, shift - 1) != 0;
    const bool below_bits = mpz_scan1(square, 0) < shift - 1;
    if (above_half && (below_bits || mpz_odd_p(c))) mpz_add_ui(c, c, 1);
    mpz_mul_2exp(c, c, shift - 2);
    const bool a_negative = draw.Coin(), b_negative = draw.Coin();
    std::array<std::u16string, 3> texts = {a_negative ? u"-1" : u"1", WholeText(b_negative, b),
                                           WholeText(a_negative, c)};
    mpz_clears(b, square, c, nullptr);
    return texts;
}

// The texts' decimal values as the program reads them with settings; none
// for a text it refuses.
std::optional<std::array<Rational, 3>> TypedValues(const std::array<std::u16string, 3>& texts,
                                                   const TFormatSettings& settings) {
    std::array<Rational, 3> exact;
    try {
        for (std::size_t k = 0; k < 3; ++k) exact[k] = Rational::Of(LocaleTextToParts(texts[k], settings).parts);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    return exact;
}

// Whether b² = 4·a·c for them.
bool ExactlyDouble(const std::array<Rational, 3>& exact) {
    const Rational four_ac = Rational(4) * exact[0] * exact[2];
    return four_ac.Sign() != 0 && four_ac == exact[1] * exact[1];
}

// The sign of b² − 4·a·c for them.
int TypedDiscriminantSign(const std::array<Rational, 3>& exact) {
    return (exact[1] * exact[1] - Rational(4) * exact[0] * exact[2]).Sign();
}

int Fewest(const RootsRow& row) { return std::min(row.x1_digits.value_or(0), row.x2_digits.value_or(0)); }

// The same against the typed equation's exact roots.
int FewestTyped(const RootsRow& row, const ExactRoots& typed) {
    if (!row.x1 || !row.x2 ||
        (typed.kind != RootKind::TwoReal && typed.kind != RootKind::Double && typed.kind != RootKind::ComplexPair))
        return 0;
    return std::min(RightDigits(*row.x1, typed, true), RightDigits(*row.x2, typed, false));
}

bool Finite(const Root& root) { return root.real.IsFinite() && root.imaginary.IsFinite(); }

bool FiniteNonzero(const std::optional<Root>& root) {
    return root && root->real.IsFinite() && root->imaginary.IsFinite() &&
           !(root->real.IsZero() && root->imaginary.IsZero());
}

// Whether the step's result fell below the normal range from nonzero operands.
bool Underflowed(const Replay& replay, std::size_t index) {
    if (index >= replay.steps.size()) return false;
    const ReplayStep& step = replay.steps[index];
    const bool from_nonzero = !replay.Value(step.left).IsZero() && !replay.Value(step.right).IsZero();
    return from_nonzero && (step.result.IsZero() || Subnormal(step.result, replay.step_format));
}

int Sign(RootKind kind) { return kind == RootKind::TwoReal ? 1 : kind == RootKind::ComplexPair ? -1 : 0; }

}  // namespace

std::span<const Trap> AllTraps() { return kAllTraps; }

std::string_view TrapName(Trap trap) { return EntryOf(trap).name; }

std::optional<Trap> TrapNamed(std::string_view name) {
    for (const Trap trap : kAllTraps)
        if (TrapName(trap) == name) return trap;
    return std::nullopt;
}

namespace {

// With typed_too, for the typed coefficients as well as for the stored.
bool ShowsTrapAs(Trap trap, Format format, const std::array<std::u16string, 3>& texts,
                 const FormatComparison& comparison, const TFormatSettings& settings, bool typed_too) {
    if (!comparison.read || comparison.rows.size() != 3) return false;
    for (const FormatCoefficient& coefficient : comparison.coefficients)
        if (!coefficient.value.IsFinite()) return false;
    // The trap shows for the coefficients as stored (the rows' measures) and
    // as typed, as a student computes by hand.
    const auto values = TypedValues(texts, settings);
    if (!values) return false;
    const ExactRoots typed = typed_too
                                 ? SolveTyped((*values)[0], (*values)[1], (*values)[2], format)
                                 : SolveExactly(comparison.coefficients[0].value, comparison.coefficients[1].value,
                                                comparison.coefficients[2].value, format);
    const bool typed_finite = Finite(typed.x1) && Finite(typed.x2);
    const RootsRow &textbook = comparison.rows[0], &stable = comparison.rows[1], &exact = comparison.rows[2];
    const bool exact_finite = exact.x1 && exact.x2 && exact.x1->real.IsFinite() && exact.x2->real.IsFinite() &&
                              exact.x1->imaginary.IsFinite() && exact.x2->imaginary.IsFinite();
    const int all = AllDigits(format);
    switch (trap) {
        case Trap::Cancellation:
            return textbook.failure == FailureClass::None && stable.failure == FailureClass::None &&
                   textbook.x1_digits && textbook.x2_digits && Fewest(textbook) <= all / 2 && stable.x1_digits &&
                   stable.x2_digits && Fewest(stable) >= all - 1 && FewestTyped(textbook, typed) <= all / 2 &&
                   FewestTyped(stable, typed) >= all - kStoringDigits;
        case Trap::DiscriminantSign: {
            if (textbook.failure != FailureClass::None || textbook.kind == exact.kind) return false;
            const auto& coefficients = comparison.coefficients;
            const FormatRun run =
                RunTextbook(coefficients[0].value, coefficients[1].value, coefficients[2].value, format);
            if (run.replay.discriminant_step < 0) return false;
            const Number& d = run.replay.steps[static_cast<std::size_t>(run.replay.discriminant_step)].result;
            // By hand too: not the kind, nor the sign of D, of the typed equation.
            return d.Sign() != Sign(exact.kind) && exact.kind != RootKind::Linear &&
                   (!typed_too || (textbook.kind != typed.kind && d.Sign() != TypedDiscriminantSign(*values)));
        }
        case Trap::Overflow:
            return textbook.failure == FailureClass::Overflow && textbook.diagnosis &&
                   textbook.diagnosis->harm == Harm::Failure && textbook.diagnosis->failed_expression == "b·b" &&
                   exact_finite && typed_finite;
        case Trap::Underflow: {
            if (!FiniteNonzero(exact.x1) || !FiniteNonzero(exact.x2) || !FiniteNonzero(typed.x1) ||
                !FiniteNonzero(typed.x2))
                return false;
            const auto& coefficients = comparison.coefficients;
            const FormatRun run =
                RunTextbook(coefficients[0].value, coefficients[1].value, coefficients[2].value, format);
            // b·b, 4·a and 4·a·c are the first three steps.
            if (!Underflowed(run.replay, 0) && !Underflowed(run.replay, 2)) return false;
            return (!textbook.kind_right || Fewest(textbook) < Fewest(stable)) &&
                   (textbook.kind != typed.kind || FewestTyped(textbook, typed) < FewestTyped(stable, typed));
        }
        case Trap::DoubleRoot:
            return ExactlyDouble(*values) && textbook.failure == FailureClass::None &&
                   textbook.kind != RootKind::Double;
    }
    return false;
}

}  // namespace

bool ShowsTrap(Trap trap, Format format, const std::array<std::u16string, 3>& texts, const FormatComparison& comparison,
               const TFormatSettings& settings) {
    return ShowsTrapAs(trap, format, texts, comparison, settings, true);
}

namespace {

// The first of a trap's draws that shows it, from attempt first on; the
// last drawn if none does. They are judged with a point for the separator, so
// that a draw is the same numbers whatever separator writes them (one that
// is a digit or a sign would make every text unreadable). The first draw
// that shows it as stored is kept where it shows it as typed too; after one
// that does not, the draws go on, a wrong sign of D from whole numbers.
bool DrawUntilShown(DrawnCase& out, std::uint64_t seed, int first, int count) {
    const TFormatSettings point{u'.'};
    bool redrawn = false;
    for (int attempt = first; attempt < first + count; ++attempt) {
        Generator draw = StreamFor(out.trap, out.format, seed, attempt);
        const bool whole = redrawn && out.trap == Trap::DiscriminantSign;
        const auto& t = out.point_texts =
            whole ? WholeDiscriminantCase(out.format, draw) : Texts(Coefficients(out.trap, out.format, draw), u'.');
        const FormatComparison comparison = CompareInFormat(t[0], t[1], t[2], out.format, point);
        if (ShowsTrapAs(out.trap, out.format, t, comparison, point, true)) return true;
        redrawn = redrawn || ShowsTrapAs(out.trap, out.format, t, comparison, point, false);
    }
    return false;
}

}  // namespace

std::uint64_t SessionSeed(std::uint64_t n) {
    Generator draw(n);
    return draw.Next() % 1000000;
}

DrawnCase FixedCase(Trap trap, Format format) {
    // Drawn from attempts no seed's draws reach.
    DrawnCase out{.point_texts = {}, .trap = trap, .format = format, .fallback = true};
    (void)DrawUntilShown(out, 0, kAttempts, kFallbackAttempts);
    return out;
}

DrawnCase Draw(Trap trap, Format format, std::uint64_t seed) {
    DrawnCase out{.point_texts = {}, .trap = trap, .format = format, .seed = seed};
    if (DrawUntilShown(out, seed, 0, kAttempts)) return out;
    out.point_texts = FixedCase(trap, format).point_texts;
    out.fallback = true;
    return out;
}

std::array<std::u16string, 3> TypedTexts(const DrawnCase& drawn, const TFormatSettings& settings) {
    std::array<std::u16string, 3> typed = drawn.point_texts;
    for (std::u16string& text : typed) std::replace(text.begin(), text.end(), u'.', settings.DecimalSeparator);
    return typed;
}

std::uint64_t CaseNumber(Trap trap, Format format, std::uint64_t seed) {
    return seed * kCasesPerSeed + EntryOf(trap).slot * kFormatSlots + SlotOf(format);
}

std::optional<NumberedCase> CaseOfNumber(std::uint64_t number) {
    if (number > kLargestCaseNumber) return std::nullopt;
    const std::uint64_t trap_slot = number % kCasesPerSeed / kFormatSlots, format_slot = number % kFormatSlots;
    const auto trap = std::find_if(std::begin(kTrapTable), std::end(kTrapTable),
                                   [trap_slot](const TrapEntry& entry) { return entry.slot == trap_slot; });
    const auto format = std::find_if(std::begin(kFormatTable), std::end(kFormatTable),
                                     [format_slot](const FormatEntry& entry) { return entry.slot == format_slot; });
    if (trap == std::end(kTrapTable) || format == std::end(kFormatTable)) return std::nullopt;
    return NumberedCase{trap->trap, format->format, number / kCasesPerSeed};
}

std::optional<DrawnCase> DrawNumbered(std::uint64_t number) {
    const auto named = CaseOfNumber(number);
    if (!named) return std::nullopt;
    return Draw(named->trap, named->format, named->seed);
}

}  // namespace kvadrat::lab
