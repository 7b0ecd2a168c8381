// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's formats against an independent checker: every operation of the
// textbook formula and of the stable one, and every coefficient's rounding,
// redone in exact rationals from the formats' definitions written out here,
// and read back from the images the lab writes.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "lab/compare/compare.h"
#include "lab/compare/format_compare.h"
#include "lab/compare/precision_line.h"
#include "lab/numbers/number.h"
#include "lab/pictures/precision_picture.h"
#include "rational.h"
#include "solver/failures.h"
#include "solver/format_settings.h"
#include "solver/text_to_real.h"
#include "solver/utf.h"

namespace kvadrat::lab_check {
namespace {

using lab::Format;

// The separator every text here is written with.
constexpr TFormatSettings kComma{u','};

// Each format as IEEE 754 defines it: significand bits, smallest subnormal's
// exponent, largest exponent, and the width of its image.
struct CheckedFormat {
    // ParseImage and both checks hand this to the lab's own functions. The checker's arithmetic
    // uses only the definition beside it.
    Format format;
    // Begins each problem the checks report, so a failure names its format.
    // AFormatRoundedOtherwiseIsCaughtByItsName relies on that.
    const char* name;
    // The three numbers hang together: the smallest ulp's exponent is 2 − largest exponent −
    // precision. For half that is 2 − 15 − 11 = −24, and for double 2 − 1023 − 53 = −1074. A new
    // row has to keep this relation.
    BinaryFormat binary;
    // Four times the number of hex digits ParseImage expects; 80 sends it to the separate reader
    // for the extended image.
    int bits;
};
using Table = std::array<CheckedFormat, 6>;
// TraceCheckCatchesAWrongStep takes the first row as half, so half stays first.
constexpr Table kFormats = {{
    {Format::Half, "half", {11, -24, 15}, 16},
    {Format::BFloat16, "bfloat16", {8, -133, 127}, 16},
    {Format::Single, "single", {24, -149, 127}, 32},
    {Format::Double, "double", {53, -1074, 1023}, 64},
    {Format::Extended, "extended", {64, -16445, 16383}, 80},
    {Format::Quad, "quad", {113, -16494, 16383}, 128},
}};

// The rational counts only while finite is true. Infinity and NaN have none, so a caller tests
// finite before computing with value. Both zeros read as the same rational 0.
struct Value {
    bool finite = true, nan = false;
    Rational value;
};

// An image of an interchange format, or the 80-bit one, read from its hex.
std::optional<Value> ParseImage(const std::string& hex, const CheckedFormat& format) {
    // Extended stores its leading bit, which the interchange formats leave implied. The split
    // below would give it 80 − 1 − 63 = 16 exponent bits, one too many, so it has its own parser.
    if (format.bits == 80) {
        const auto image = ParseH80(hex);
        if (!image) return std::nullopt;
        return Value{image->kind == Image::Class::Finite, image->kind == Image::Class::NaN, image->value};
    }
    // An image of the wrong length is refused before any bits are cut from it, since the sign is
    // looked for at a fixed place.
    if (static_cast<int>(hex.size()) * 4 != format.bits) return std::nullopt;
    mpz_t bits, field;
    // mpz_init_set_str initialises bits even when the text is not hex. With field initialised
    // first, the failing path can clear both.
    mpz_init(field);
    if (mpz_init_set_str(bits, hex.c_str(), 16) != 0) {
        mpz_clears(bits, field, nullptr);
        return std::nullopt;
    }
    // For half this gives 10 fraction bits and 16 − 1 − 10 = 5 exponent bits.
    const int fraction_bits = format.binary.precision - 1;
    const int exponent_bits = format.bits - 1 - fraction_bits;
    const bool negative = mpz_tstbit(bits, static_cast<mp_bitcnt_t>(format.bits - 1)) != 0;
    mpz_fdiv_q_2exp(field, bits, static_cast<mp_bitcnt_t>(fraction_bits));
    // After the shift the sign still sits above the exponent; the mask drops it.
    const long biased = static_cast<long>(mpz_get_ui(field) & ((1UL << exponent_bits) - 1));
    mpz_fdiv_r_2exp(field, bits, static_cast<mp_bitcnt_t>(fraction_bits));
    Value out;
    // An exponent field of all ones marks infinity when the fraction is zero and NaN otherwise.
    if (biased == (1L << exponent_bits) - 1) {
        out.finite = false;
        out.nan = mpz_sgn(field) != 0;
    } else {
        // A normal number's leading 1 is not in its image and is put back here. A biased exponent
        // of 0 means zero or a subnormal, which has no such bit.
        if (biased != 0) mpz_setbit(field, static_cast<mp_bitcnt_t>(fraction_bits));
        mpq_set_z(out.value.get(), field);
        // Biased exponents 0 and 1 share one ulp, hence the max. In half, 3C00 has biased 15 and
        // significand 1024, so it is 1024 · 2^(15 − 24 − 1) = 1. The image 0001 has biased 0 and
        // is 1 · 2^(1 − 24 − 1) = 2^−24.
        out.value = out.value * Rational::Pow2(std::max(biased, 1L) + format.binary.min_ulp_exponent - 1);
        if (negative) out.value = -out.value;
    }
    mpz_clears(bits, field, nullptr);
    return out;
}

// What the formula's replay says, step by step, against the rationals.
std::vector<std::string> CheckRun(const lab::FormatRun& run, const CheckedFormat& format) {
    // Each step is redone from the operands the format really held, not from exact values carried
    // along. An earlier rounding error therefore never counts against a later step, and each
    // problem belongs to the step it names.
    std::vector<std::string> problems;
    const auto complain = [&](const lab::ReplayStep& step, const std::string& what) {
        problems.push_back(std::string(format.name) + " step " + std::to_string(step.number) + " (" + step.expression +
                           "): " + what);
    };
    // The result of step k is at index k, where later operands look it up by their step number.
    std::vector<Value> values;
    const auto operand = [&](const lab::ReplayOperand& o) -> std::optional<Value> {
        // A negative step number marks an operand that no earlier step produced; its value is
        // taken from given.
        if (o.step < 0) return ParseImage(lab::ImageText(o.given, format.format), format);
        Value v = values[static_cast<std::size_t>(o.step)];
        if (o.negated) v.value = -v.value;
        return v;
    };
    for (const lab::ReplayStep& step : run.replay.steps) {
        const auto result = ParseImage(lab::ImageText(step.result, format.format), format);
        const auto x = operand(step.left), y = operand(step.right);
        if (!result || !x || !y) {
            // The loop stops here instead of going on: this step's result was not stored, so every
            // later index would point at the wrong value.
            complain(step, "an image does not parse");
            break;
        }
        // Stored before any of the continues below, so that failed and skipped steps also keep
        // their place in values.
        values.push_back(*result);
        // Infinity and NaN have no rational to compute with. The step that first overflowed is
        // still judged, because its own operands were finite.
        if (!x->finite || !y->finite) continue;
        Rational exact;
        bool fails = false;
        switch (step.kind) {
            case lab::StepKind::Add: exact = x->value + y->value; break;
            case lab::StepKind::Subtract: exact = x->value - y->value; break;
            case lab::StepKind::Multiply: exact = x->value * y->value; break;
            case lab::StepKind::Divide:
                // A rational has no quotient by zero, so the division is not tried and the step
                // must have recorded a failure.
                fails = y->value.IsZero();
                if (!fails) exact = x->value / y->value;
                break;
            case lab::StepKind::Sqrt: {
                // A negative radicand must be a recorded failure. A zero one leaves exact
                // untouched and goes through the ordinary rounding check below, since the interval
                // test needs a positive result.
                fails = x->value.Sign() < 0;
                if (fails || x->value.IsZero()) break;
                // r is √x rounded when x lies in the squares of r's interval.
                if (!result->finite || result->value.Sign() <= 0) {
                    complain(step, "a square root that is not positive");
                    continue;
                }
                // The root is usually irrational, so it is never computed. The interval holds the
                // reals that round to r, and for non-negative ends low < √x < high says the same
                // as low² < x < high², which rationals decide exactly. The ends themselves count
                // only when ends_included says so.
                const RoundingInterval in = IntervalOf(result->value, format.binary);
                const Rational low = in.low * in.low, high = in.high * in.high;
                const bool inside =
                    in.ends_included ? low <= x->value && x->value <= high : low < x->value && x->value < high;
                if (!inside) complain(step, "not the square root rounded");
                // Goes on to the next step of the replay: there is no exact value to round below.
                continue;
            }
            default: continue;
        }
        if (fails) {
            // Any recorded failure will do here; which class it is is not compared.
            if (step.failure == FailureClass::None) complain(step, "should have failed");
            continue;
        }
        // A correct operation is the exact result rounded once, which is what the step's result is
        // compared with.
        const RoundedValue rounded = RoundToFormat(exact, format.binary);
        if (rounded.overflow) {
            // Past the largest finite value there is no number to compare, so the recorded failure
            // is checked instead of the result.
            if (step.failure != FailureClass::Overflow) complain(step, "should have overflowed");
        } else if (!result->finite || !(result->value == rounded.value)) {
            complain(step, "gave " +
                               (result->finite ? result->value.Approximate() : std::string("a non-finite value")) +
                               ", rounding gives " + rounded.value.Approximate());
        }
    }
    return problems;
}

// The coefficient's rounding from its text, and both formulas' steps.
std::vector<std::string> CheckCase(const std::array<std::u16string, 3>& texts, const CheckedFormat& format) {
    // First each coefficient is judged against its text, then the two formulas run on the values
    // the lab read. A wrongly read coefficient is thus reported by itself and does not make the
    // steps look wrong.
    std::vector<std::string> problems;
    std::array<lab::Number, 3> held;
    for (std::size_t k = 0; k < 3; ++k) {
        const auto read = lab::ReadInFormat(texts[k], format.format, kComma);
        // The checker reads the same text by its own parser. Copying unit by unit into a narrow
        // string works because the cases hold only ASCII.
        const auto decimal = ParseDecimal(std::string(texts[k].begin(), texts[k].end()), ",");
        // Both formulas need all three coefficients, so one that is not read ends the case.
        if (!read || !decimal) return {std::string(format.name) + ": a coefficient was not read"};
        held[k] = read->value;
        const auto image = ParseImage(lab::ImageText(read->value, format.format), format);
        const RoundedValue rounded = RoundToFormat(decimal->value, format.binary);
        // Finite and overflow must be opposites, so equal flags are a problem either way. 1E2400
        // must be infinite in double but finite in extended, whose largest value is near
        // 1.19E4932.
        if (!image || image->finite == rounded.overflow || (image->finite && !(image->value == rounded.value)))
            problems.push_back(std::string(format.name) + " coefficient " + std::to_string(k) +
                               ": not its text rounded once");
    }
    // Both formulas start from the same held values, so any difference between them comes from
    // their own steps.
    for (const auto& run : {lab::RunTextbook(held[0], held[1], held[2], format.format),
                            lab::RunStable(held[0], held[1], held[2], format.format)}) {
        const auto more = CheckRun(run, format);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    return problems;
}

// Cancellation, near-equal b² and 4ac, a complex pair, overflow, subnormal
// products and coefficients, ties, and a = 0.
const std::vector<std::array<std::u16string, 3>> kCases = {
    {u"1", u"100", u"1"},         {u"1", u"10000", u"1"},       {u"1", u"100000000", u"1"}, {u"1", u"300", u"1"},
    {u"0,1", u"0,3", u"0,2"},     {u"1", u"2", u"1,0001"},      {u"3", u"-7,1", u"4,2"},    {u"1E-3", u"1E-4", u"-2"},
    {u"1E-5", u"-3E-5", u"1E-6"}, {u"2,5", u"1E30", u"-1E-30"}, {u"1E-40", u"1", u"1E-40"}, {u"0", u"2", u"-3"},
    {u"-1", u"0,5", u"6E4"},      {u"1", u"1E2400", u"1"},      {u"7E-4940", u"1", u"-1"},
};

// The tests that pass CurrentFormatSettings need the comma installed, which this fixture does for
// each test. The FormatReadTest cases use no fixture and hand over their settings explicitly.
class FormatCheckTest : public ::testing::Test {
protected:
    const FormatSettingsInstalled comma_{TFormatSettings{u','}};
};

// ADD_FAILURE does not end the test, so one run lists every problem of all the formats and cases.
TEST_F(FormatCheckTest, EveryStepAndCoefficientIsRoundedAsItsFormatDefines) {
    for (const CheckedFormat& format : kFormats)
        for (const auto& texts : kCases)
            for (const std::string& problem : CheckCase(texts, format)) ADD_FAILURE() << problem;
}
// The steps a formula's trace shows are its replay's, each in the format,
// each operand where its source says it comes from, each error the result's
// distance from the exact outcome in the result's ulps.
std::vector<std::string> CheckTrace(const lab::FormatRun& run, const std::array<lab::Number, 3>& held,
                                    const CheckedFormat& format) {
    // The replay is the reference for what each step did, and the checker's rationals for how
    // large its error is. CheckRun judges the replay itself.
    std::vector<std::string> problems;
    const auto& steps = run.trace.steps;
    // Steps are compared by index from here on, so unequal counts end the check at once.
    if (steps.size() != run.replay.steps.size()) return {std::string(format.name) + ": not a step for each operation"};
    const auto value = [&](const lab::Number& x) { return ParseImage(lab::ImageText(x, format.format), format); };
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const lab::TraceStep& step = steps[k];
        const lab::ReplayStep& replayed = run.replay.steps[k];
        const auto complain = [&](const std::string& what) {
            problems.push_back(std::string(format.name) + " step " + std::to_string(k + 1) + " (" + step.expression +
                               "): " + what);
        };
        // A square root has one operand; whatever its right side holds is left out of the
        // comparisons.
        const bool unary = step.kind == lab::StepKind::Sqrt;
        if (step.kind != replayed.kind || step.expression != replayed.expression || step.code.empty() ||
            step.format != format.format || step.failure != replayed.failure ||
            step.cancelled_bits != replayed.cancelled_bits || !step.result.Same(replayed.result) ||
            !step.left.Same(run.replay.Value(replayed.left)) ||
            (!unary && !step.right.Same(run.replay.Value(replayed.right))))
            complain("not its replay's step");
        using From = lab::OperandSource::From;
        // Rebuilds an operand from where the trace says it came from. A step may only point to an
        // earlier one: an index of k or more, or a negative one, gives nothing and is reported as
        // a wrong source.
        const auto source = [&](const lab::OperandSource& from) -> std::optional<lab::Number> {
            lab::Number x;
            if (from.from == From::Step && from.step >= 0 && static_cast<std::size_t>(from.step) < k)
                x = steps[static_cast<std::size_t>(from.step)].result;
            else if (from.from == From::Coefficient)
                x = held[static_cast<std::size_t>(from.coefficient) - static_cast<std::size_t>(lab::Variable::CoefA)];
            else if (from.from == From::Constant) x = lab::Number(static_cast<double>(from.constant));
            else return std::nullopt;
            // The sign is applied last, so a negated source works alike for a step, a coefficient
            // and a constant.
            return from.negated ? -x : x;
        };
        const auto left = source(step.left_source), right = source(step.right_source);
        if (!left || !left->Same(step.left) || (!unary && (!right || !right->Same(step.right))))
            complain("an operand is not what its source gives");
        // A failed step has no finite result to measure from, so it must carry no error at all.
        if (step.failure != FailureClass::None) {
            if (step.error_ulps) complain("a failed step with an error");
            continue;
        }
        const auto x = value(step.left), y = value(step.right), r = value(step.result);
        // A square root's error is not recomputed here, as its exact value need not be rational;
        // CheckRun tests its rounding through squares.
        if (!x || !y || !r || !x->finite || !y->finite || !r->finite || unary) continue;
        Rational exact;
        switch (step.kind) {
            case lab::StepKind::Add: exact = x->value + y->value; break;
            case lab::StepKind::Subtract: exact = x->value - y->value; break;
            case lab::StepKind::Multiply: exact = x->value * y->value; break;
            default: exact = x->value / y->value; break;
        }
        // Every finite step that gets this far must state an error, even when it is exact.
        if (!step.error_ulps) {
            complain("no error");
            continue;
        }
        // Result minus exact, so a positive error means the format rounded up.
        const Rational off = r->value - exact;
        if (step.error_ulps->Exact() != off.IsZero()) complain("exact or not, the error says otherwise");
        if (off.IsZero()) continue;
        // The stated error is a decimal, significand · 10^exponent. Its size is compared here and
        // its sign apart.
        const Rational ulps =
            Rational(std::abs(step.error_ulps->significand)) * Rational::Pow10(step.error_ulps->exponent);
        // The unit is the ulp at the rounded result. In half, 10000 − 4 = 9996 rounds to 10000,
        // where an ulp is 8, so the error is 4 / 8 = 0.5 ulp. The stated error may differ from the
        // true one by a 100000th of it; six digits rounded to nearest are off by at most half
        // that.
        const Rational true_ulps = off.Abs() / Rational::Pow2(UlpExponent(r->value, format.binary));
        if (step.error_ulps->Negative() != (off.Sign() < 0)) complain("the error's sign");
        // Six significant digits of it.
        if ((ulps - true_ulps).Abs() * Rational(100000) > true_ulps)
            complain("the error is " + true_ulps.Approximate() + " ulp");
    }
    return problems;
}

// Uses the same cases as the step check, so the traces also meet overflow, subnormals and a = 0.
TEST_F(FormatCheckTest, EveryTraceStepIsItsOperationInItsFormat) {
    for (const CheckedFormat& format : kFormats)
        for (const auto& texts : kCases) {
            std::array<lab::Number, 3> held;
            for (std::size_t k = 0; k < 3; ++k) held[k] = lab::ReadInFormat(texts[k], format.format, kComma)->value;
            for (const auto& run : {lab::RunTextbook(held[0], held[1], held[2], format.format),
                                    lab::RunStable(held[0], held[1], held[2], format.format)})
                for (const std::string& problem : CheckTrace(run, held, format)) ADD_FAILURE() << problem;
        }
}

// The check of the traces catches a step that is not its operation.
TEST_F(FormatCheckTest, TraceCheckCatchesAWrongStep) {
    const auto& half = kFormats[0];
    std::array<lab::Number, 3> held{lab::Number(1.0), lab::Number(100.0), lab::Number(1.0)};
    const lab::FormatRun right = lab::RunTextbook(held[0], held[1], held[2], Format::Half);
    // The untouched trace must pass first; otherwise the failures expected below would prove
    // nothing about the changes.
    ASSERT_TRUE(CheckTrace(right, held, half).empty());
    // Each change is made to a fresh copy and touches only the trace. The replay stays as it was,
    // so the two disagree in just that one place.
    const auto tampered = [&](auto change) {
        lab::FormatRun run = right;
        change(run.trace.steps);
        return CheckTrace(run, held, half);
    };
    // The four changes reach different checks: the stated error, the operand rebuilt from its
    // source, the comparison with the replay, and the step count.
    EXPECT_FALSE(tampered([](auto& steps) { steps[3].error_ulps = lab::UlpError{}; }).empty());
    EXPECT_FALSE(tampered([](auto& steps) { steps[5].right_source.negated = true; }).empty());
    EXPECT_FALSE(tampered([](auto& steps) { steps[0].format = Format::Single; }).empty());
    EXPECT_FALSE(tampered([](auto& steps) { steps.pop_back(); }).empty());
}

TEST_F(FormatCheckTest, AFormatRoundedOtherwiseIsCaughtByItsName) {
    // One bit less in one format's definition: the checker names that one.
    for (std::size_t k = 0; k < kFormats.size(); ++k) {
        CheckedFormat tampered = kFormats[k];
        // Precision falls by one and the smallest ulp's exponent rises by one, so the smallest
        // normal stays where it was: for half, 10 bits and −23 still give 2^−14. The image width
        // is unchanged, so for the interchange formats ParseImage also splits the image one bit
        // off.
        --tampered.binary.precision;
        ++tampered.binary.min_ulp_exponent;
        std::vector<std::string> problems;
        for (const auto& texts : kCases) {
            const auto more = CheckCase(texts, tampered);
            problems.insert(problems.end(), more.begin(), more.end());
        }
        ASSERT_FALSE(problems.empty()) << kFormats[k].name;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the problem begins with the format's name.
        for (const std::string& problem : problems) EXPECT_EQ(problem.rfind(kFormats[k].name, 0), 0u) << problem;
    }
}

TEST_F(FormatCheckTest, SubnormalsAndOverflowAreTheFormats) {
    // 1E-5 · 1E-5 is below half's smallest normal, 2^-14, but a subnormal;
    // 300² is beyond half's largest value and not single's.
    const auto read = [](const char16_t* text, Format format) {
        return lab::ReadInFormat(text, format, kComma)->value;
    };
    // With b = 1E-3 the first step squares it. Half holds 1E-3 as 1049 · 2^−20, whose square is
    // about 16.8 · 2^−24 and rounds to 17 · 2^−24: below the smallest normal, but not zero.
    const lab::FormatRun tiny =
        lab::RunTextbook(read(u"1", Format::Half), read(u"1E-3", Format::Half), read(u"0", Format::Half), Format::Half);
    ASSERT_FALSE(tiny.replay.steps.empty());
    EXPECT_TRUE(lab::Subnormal(tiny.replay.steps[0].result, Format::Half));
    EXPECT_FALSE(tiny.replay.steps[0].result.IsZero());
    // 300² = 90000 lies above half's largest value, 65504, while single holds it exactly.
    for (const auto& [format, fails] : {std::pair{Format::Half, true}, std::pair{Format::Single, false}}) {
        const lab::FormatRun run =
            lab::RunTextbook(read(u"1", format), read(u"300", format), read(u"1", format), format);
        EXPECT_EQ(run.row.failure == FailureClass::Overflow, fails) << lab::Traits(format).name;
        if (fails) {
            // The replay ends with the step that failed, so the overflowing square is its last
            // entry.
            EXPECT_EQ(run.replay.steps.back().expression, "b·b");
        }
    }
    EXPECT_TRUE(lab::ReadInFormat(u"70000", Format::Half, kComma)->value.IsInfinity());
    // BFloat16 has single's exponent range, so 70000 stays finite although 8 bits are too few for
    // it: the spacing there is 512 and the nearest value is 70144.
    EXPECT_FALSE(lab::ReadInFormat(u"70000", Format::BFloat16, kComma)->value.IsInfinity());
}

// With a separator that is a digit, a sign, a blank or the exponent's letter
// (the command line and the JSON lines take any one unit), a coefficient is
// its text as the program reads it: digits first, then the separator. In
// every format it is what the same number written with a comma gives, and
// in extended it is the program's own value.
TEST(FormatReadTest, CoefficientsAreTheProgramsReading) {
    // With '0' as the separator, "10" is ten, because the digit is taken first. With '+', the
    // first sign of "+1+25" is a sign and the second is the separator. With 'E', "2E5e1" is 2,5
    // times 10, the lower-case e still starting the exponent.
    const struct {
        char16_t separator;
        const char16_t* text;
        const char16_t* with_comma;  // none: refused
    } cases[] = {
        {u'0', u"10", u"10"},       {u'0', u"100", u"100"},   {u'0', u"-1005E-3", u"-1,005"},
        {u'0', u"1,5", nullptr},    {u'5', u"15", u"15"},     {u'5', u"-25E-1", u"-2,5"},
        {u' ', u"1 5", u"1,5"},     {u'-', u"1-5", u"1,5"},   {u'-', u"-1-5", u"-1,5"},
        {u'+', u"+1+25", u"1,25"},  {u'E', u"1E5", u"1,5"},   {u'E', u"2E5e1", u"25"},
        {u'e', u"1e1E-1", u"0,11"}, {u',', u"0,1", u"0,1"},   {u',', u"-0", u"-0"},
        {u'0', u"70000", u"70000"}, {u'5', u"7E-5", u"7E-5"}, {u'0', u"0", u"0"},
    };
    for (const auto& c : cases) {
        const TFormatSettings settings{c.separator};
        SCOPED_TRACE(Utf16ToUtf8(c.text) + " with separator " + Utf16ToUtf8(std::u16string(1, c.separator)));
        bool refused = false;
        try {
            // The program's reader goes first. If it throws, the rest of the block is skipped and
            // only the refusal is noted, to be compared with the table below.
            const lab::Number program(LocaleTextToReal(c.text, settings));
            const auto extended = lab::ReadInFormat(c.text, Format::Extended, settings);
            ASSERT_TRUE(extended);
            EXPECT_TRUE(extended->value.Same(program)) << lab::ImageText(extended->value, Format::Extended);
        } catch (const EConvertError&) {
            refused = true;
        }
        // The program must refuse exactly the texts that have no comma form in the table; the loop
        // below asks the same of the lab in each format.
        EXPECT_EQ(refused, c.with_comma == nullptr);
        for (const Format format : lab::AllFormats()) {
            SCOPED_TRACE(lab::Traits(format).name);
            const auto read = lab::ReadInFormat(c.text, format, settings);
            if (!c.with_comma) {
                EXPECT_FALSE(read);
                continue;
            }
            const auto expected = lab::ReadInFormat(c.with_comma, format, kComma);
            ASSERT_TRUE(read && expected);
            EXPECT_TRUE(read->value.Same(expected->value)) << lab::ImageText(read->value, format);
            // Equal values are not enough: the rounding error noted while reading must also agree,
            // both in being there and in its decimal digits.
            ASSERT_EQ(read->error.has_value(), expected->error.has_value());
            if (read->error) {
                EXPECT_EQ(read->error->significand, expected->error->significand);
                EXPECT_EQ(read->error->exponent, expected->error->exponent);
            }
        }
    }
}

// The command line's --separator 0 --compare --format double 1 10 1: the
// buttons' rows and the format's rows solve the same x² + 10x + 1 = 0.
TEST(FormatReadTest, EveryRowSolvesTheEquationTheButtonsRead) {
    // The separator is a digit that also occurs in b. Were the 0 of "10" taken for the separator,
    // b would no longer be ten and the roots below would not come out.
    const lab::Comparison comparison =
        lab::CompareFormulas(u"1", u"10", u"1", TFormatSettings{u'0'}, false, Format::Double);
    ASSERT_EQ(comparison.rows.size(), 6u);
    for (const lab::RootsRow& row : comparison.rows) {
        EXPECT_EQ(row.kind, lab::RootKind::TwoReal) << static_cast<int>(row.method);
        // The tolerance for x1 leaves room for the textbook formula in double. D = 96 is exact,
        // √96 ≈ 9.798 has an ulp of 1.78E-15, and half of that, halved again by the division by
        // 2a, is about 0.44E-15.
        ASSERT_TRUE(row.x1 && row.x2);
        // −5 ± √24: −0.101020514433644 and −9.89897948556636.
        EXPECT_NEAR(ToDouble(row.x1->real.ToExtended()), -0.10102051443364380, 1e-15);
        EXPECT_NEAR(ToDouble(row.x2->real.ToExtended()), -9.8989794855663562, 1e-14);
    }
    ASSERT_EQ(comparison.coefficients.size(), 3u);
    EXPECT_TRUE(comparison.coefficients[0] == lab::Number(1.0));
    EXPECT_TRUE(comparison.coefficients[1] == lab::Number(10.0));
    EXPECT_TRUE(comparison.coefficients[2] == lab::Number(1.0));
    ASSERT_EQ(comparison.coefficient_errors.size(), 3u);
    for (const auto& error : comparison.coefficient_errors) EXPECT_TRUE(error && error->Exact());
}

// The rows the README shows: a trap in each format, its digits, and the
// step the diagnosis blames and the cancellation that magnified it.
struct GoldenRow {
    const char16_t *a, *b, *c;
    Format format;
    // For a row that fails the digits are not compared; −1 only fills the place.
    int textbook_x1_digits;
    const char* cause;      // expression of the rounding to blame
    const char* magnifier;  // of the cancellation, or "" for a failure
    FailureClass failure;
};
// In half, 9996 is a tie between 9992 and 10000 and goes to the even 10000, so √D is 100 and √D −
// b is 0: no digit is left, and the subtraction giving D is to blame. In double, 1E16 − 4 is
// exact. There √D is rounded by about 5E-9 while √D − b is only about −2E-8, so the blame moves to
// the root.
const GoldenRow kGolden[] = {
    {u"1", u"100", u"1", Format::Half, 0, "b·b − 4·a·c", "√D − b", FailureClass::None},
    {u"1", u"10000", u"1", Format::Single, 0, "b·b − 4·a·c", "√D − b", FailureClass::None},
    {u"1", u"100000000", u"1", Format::Double, 0, "√D", "√D − b", FailureClass::None},
    {u"1", u"300", u"1", Format::Half, -1, "", "", FailureClass::Overflow},
    {u"1", u"300", u"1", Format::Single, 2, "√D", "√D − b", FailureClass::None},
};

TEST_F(FormatCheckTest, GoldenRowsSayTheDigitsAndTheStep) {
    for (const GoldenRow& golden : kGolden) {
        const lab::FormatComparison comparison =
            lab::CompareInFormat(golden.a, golden.b, golden.c, golden.format, CurrentFormatSettings);
        const lab::RootsRow& textbook = comparison.rows[0];
        const std::string name(lab::Traits(golden.format).name);
        ASSERT_EQ(textbook.method, lab::Method::Textbook);
        EXPECT_EQ(textbook.failure, golden.failure) << name;
        // Fatal, because the diagnosis is dereferenced on both paths below.
        ASSERT_TRUE(textbook.diagnosis) << name;
        if (golden.failure != FailureClass::None) {
            EXPECT_EQ(textbook.diagnosis->failed_expression, "b·b") << name;
            // The stable row meets the same overflow, and the exact roots fit.
            EXPECT_EQ(comparison.rows[2].kind, lab::RootKind::TwoReal) << name;
            // A failed row has no digits, cause or magnifier to compare.
            continue;
        }
        EXPECT_EQ(textbook.x1_digits, golden.textbook_x1_digits) << name;
        EXPECT_EQ(textbook.diagnosis->cause_expression, golden.cause) << name;
        EXPECT_EQ(textbook.diagnosis->magnifier_expression, golden.magnifier) << name;
        // The stable formula gets every digit the format can hold, or all
        // but the last.
        const lab::RootsRow& stable = comparison.rows[1];
        // A root without a digit count is taken as having none right.
        EXPECT_GE(stable.x1_digits.value_or(0), lab::AllDigits(golden.format) - 1) << name;
    }
}

TEST_F(FormatCheckTest, PrecisionLineLosesTheSameBitsInEveryFormat) {
    // 1; 100; 1 cancels about 12 bits of x1 in the textbook formula: every
    // format keeps its precision less those, and the stable one keeps all.
    const auto line = lab::PrecisionLine(u"1", u"100", u"1", CurrentFormatSettings);
    ASSERT_EQ(line.size(), 6u);
    for (const lab::PrecisionPoint& point : line) {
        const long precision = lab::Traits(point.format).precision;
        // −1 stands for a root without a digit count.
        const int kept = point.textbook.x1_digits.value_or(-1);
        // 12 bits ≈ 3.6 digits; the digits a format holds are about p·log10 2.
        const double expected = static_cast<double>(precision - 12) * 0.30103;
        // Half and bfloat16 have fewer than 12 bits to lose, so their expectation is cut off at 0.
        // Single expects 12 · 0.30103 ≈ 3.6 digits and quad 101 · 0.30103 ≈ 30.4. The margin of 2
        // covers the estimate and the whole-number count.
        EXPECT_NEAR(kept, std::max(0.0, expected), 2.0) << lab::Traits(point.format).name;
        EXPECT_GE(point.stable.x1_digits.value_or(0), lab::AllDigits(point.format) - 1);
    }
    // Looks only for the marks of the two curves, not for where their points are drawn.
    const std::string svg = lab::PrecisionSvg(line);
    EXPECT_NE(svg.find("class=\"textbook\""), std::string::npos);
    EXPECT_NE(svg.find("class=\"stable\""), std::string::npos);
}

}  // namespace
}  // namespace kvadrat::lab_check

namespace kvadrat::lab_check {
namespace {

// The README's table of formats: each row is a golden row, in order, with
// its digits and the steps the diagnosis names.
TEST_F(FormatCheckTest, ReadmeTableIsTheGoldenRows) {
    std::ifstream file(KVADRAT_README);
    ASSERT_TRUE(file) << "cannot read " << KVADRAT_README;
    std::vector<std::string> rows;
    bool in_table = false;
    for (std::string line; std::getline(file, line);) {
        // The header is matched whole. If its wording changes, no rows are collected and the count
        // below fails.
        if (line == "| a, b, c | format | textbook formula | what the lab says |") {
            in_table = true;
            // Markdown's rule under the header is read and dropped; it is not a golden row and
            // must not end the table.
            std::getline(file, line);
            continue;
        }
        if (!in_table) continue;
        // The first line that does not open a table cell ends the table, so later tables in the
        // README are not mixed in.
        if (line.rfind("| ", 0) != 0) break;
        rows.push_back(line);
    }
    // Fatal, as the loop pairs rows with golden rows by index. A golden row added or removed needs
    // the same change in the README, in the same place.
    ASSERT_EQ(rows.size(), std::size(kGolden));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const GoldenRow& golden = kGolden[k];
        const std::string& row = rows[k];
        // Copies unit by unit, which is enough for the ASCII coefficients of the golden rows.
        const auto utf8 = [](const char16_t* text) {
            return std::string(text, text + std::char_traits<char16_t>::length(text));
        };
        EXPECT_EQ(row.rfind("| " + utf8(golden.a) + ", " + utf8(golden.b) + ", " + utf8(golden.c) + " | " +
                                std::string(lab::Traits(golden.format).standard) + " | ",
                            0),
                  0u)
            << row;
        if (golden.failure != FailureClass::None) {
            EXPECT_NE(row.find(std::string("fails: ") + FailureClassName(golden.failure)), std::string::npos) << row;
            continue;
        }
        EXPECT_NE(row.find("x1: " + std::to_string(golden.textbook_x1_digits) + " digits right"), std::string::npos)
            << row;
        // The backticks are part of the search. Without them the cause √D would also be found
        // inside the magnifier √D − b, and a row lacking its cause would pass.
        EXPECT_NE(row.find("`" + std::string(golden.cause) + "`"), std::string::npos) << row;
        EXPECT_NE(row.find("`" + std::string(golden.magnifier) + "`"), std::string::npos) << row;
    }
}

}  // namespace
}  // namespace kvadrat::lab_check
