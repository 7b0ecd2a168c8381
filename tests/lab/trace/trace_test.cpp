// SPDX-License-Identifier: GPL-3.0-or-later
// The traces of clicks, each step redone by the independent checker in exact
// rationals: the golden rows and thousands of seeded random clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "click_cases.h"
#include "jsonl/jsonl.h"
#include "lab/trace/trace_code.h"
#include "rational.h"
#include "solver/format_settings.h"
#include "trace_checker.h"

namespace kvadrat::lab_check {
namespace {

using nlohmann::json;

// Reads the fragments at the first call and hands out the same object afterwards, so thousands of
// clicks cost one read. Its lines are indexed from zero while procedures count from one: procedure
// 3 is lines[2].
const Fragments& TheFragments() {
    static const Fragments fragments = ReadFragments(KVADRAT_DATA_DIR);
    return fragments;
}

// Starts each problem on a new line, so the result can be appended to a failure message, and gives
// an empty text for no problems. Only the first twelve are spelled out: twenty problems give
// twelve lines and then "8 more".
std::string Joined(const std::vector<std::string>& problems) {
    std::string out;
    for (std::size_t k = 0; k < problems.size() && k < 12; ++k) out += "\n  " + problems[k];
    if (problems.size() > 12) out += "\n  … " + std::to_string(problems.size() - 12) + " more";
    return out;
}

// Sends the click as JSON text through the session and parses the reply, so the tests see what a
// client of the session would see. The tests build the request again with the same flag for
// CheckClick; change the flag in both places or the checker judges another request. A reply that
// is not JSON throws and ends the test.
json Click(jsonl::JsonlSession& session, const ClickCase& click) {
    return json::parse(session.Answer(ClickRequest(click, true).dump()));
}

TEST(LabRationalTest, RoundsToNearestEvenWithSubnormals) {
    const Rational one(1);
    struct Case {
        const char* name;
        Rational x;
        BinaryFormat format;
        Rational rounded;
        // Overflow is reported beside the value, not instead of it: the overflowing cases expect
        // the power of two that rounding would reach if the exponent had no upper limit.
        bool overflow;
    };
    // Each expected value is worked out by hand. With 64 significant bits the numbers next to 1
    // are 2^-63 apart, so 1 + 2^-64 is a tie and goes to the even 1, while 1 + 3 * 2^-64 lies
    // between an odd and an even neighbour and goes up to 1 + 2^-62. At the top, (2^54 - 1) *
    // 2^970 is halfway between the largest double and 2^1024; the largest double is odd, so the
    // tie goes up and overflows.
    const Case cases[] = {
        {"a tie below goes down to even", one + Rational::Pow2(-64), kExtended, one, false},
        {"a tie above goes up to even", one + Rational(3) * Rational::Pow2(-64), kExtended, one + Rational::Pow2(-62),
         false},
        {"just over a tie goes up", one + Rational::Pow2(-64) + Rational::Pow2(-200), kExtended,
         one + Rational::Pow2(-63), false},
        {"a third in double", one / Rational(3), kDouble, Rational::Scaled(0x15555555555555ull, -54), false},
        {"half the smallest extended subnormal is a tie to zero", Rational::Pow2(-16446), kExtended, Rational(0),
         false},
        {"three halves of it go to two", Rational(3) * Rational::Pow2(-16446), kExtended, Rational::Pow2(-16444),
         false},
        {"double subnormals keep their unit", Rational(5) * Rational::Pow2(-1076), kDouble, Rational::Pow2(-1074),
         false},
        {"negative values round by magnitude", -(one + Rational(3) * Rational::Pow2(-54)), kDouble,
         -(one + Rational::Pow2(-52)), false},
        {"the largest double stays", Rational::Scaled((1ull << 53) - 1, 971), kDouble,
         Rational::Scaled((1ull << 53) - 1, 971), false},
        {"halfway to 2^1024 overflows", Rational::Scaled((1ull << 54) - 1, 970), kDouble, Rational::Pow2(1024), true},
        {"just below halfway does not", Rational::Scaled((1ull << 54) - 1, 970) - Rational::Pow2(900), kDouble,
         Rational::Scaled((1ull << 53) - 1, 971), false},
        {"extended overflows at 2^16384", Rational::Pow2(16384) - Rational::Pow2(16383 - 64), kExtended,
         Rational::Pow2(16384), true},
    };
    // Value and flag are compared apart, since a rounding can be right in one and wrong in the
    // other; the name tells which case broke.
    for (const auto& c : cases) {
        const RoundedValue rounded = RoundToFormat(c.x, c.format);
        EXPECT_EQ(rounded.value, c.rounded) << c.name << ": " << rounded.value.Approximate();
        EXPECT_EQ(rounded.overflow, c.overflow) << c.name;
    }
    // Below a power of two the spacing halves, and so does the interval.
    const RoundingInterval at_two = IntervalOf(Rational(2), kExtended);
    // Extended numbers just below 2 are 2^-63 apart and those just above it 2^-62, so half a step
    // is 2^-64 down and 2^-63 up. A symmetric interval would accept values that round to the
    // neighbour below.
    EXPECT_EQ(at_two.low, Rational(2) - Rational::Pow2(-64));
    EXPECT_EQ(at_two.high, Rational(2) + Rational::Pow2(-63));
    // Ties go to the even significand, so the ends of the interval belong to 2, which is even, and
    // not to 1 + 2^-63, whose last bit is set.
    EXPECT_TRUE(at_two.ends_included);
    EXPECT_FALSE(IntervalOf(one + Rational::Pow2(-63), kExtended).ends_included);
}

TEST(LabRationalTest, ReadsImagesAndDecimals) {
    // An image is four hex digits of sign and exponent, then sixteen of significand with its
    // integer bit written out. In c000c000000000000000 the sign is set, the exponent is 1 and the
    // significand is 1.5, which makes -3.
    EXPECT_EQ(ParseH80("3fff8000000000000000")->value, Rational(1));
    EXPECT_EQ(ParseH80("c000c000000000000000")->value, Rational(-3));
    EXPECT_EQ(ParseH80("00000000000000000001")->value, Rational::Pow2(-16445));
    // The integer bit must agree with the exponent: set under a zero exponent, or clear under a
    // nonzero one, the image still parses but is not canonical.
    EXPECT_FALSE(ParseH80("00008000000000000000")->canonical);
    EXPECT_FALSE(ParseH80("3fff0000000000000000")->canonical);
    EXPECT_TRUE(ParseH80("80000000000000000000")->negative);
    EXPECT_EQ(ParseH80("7fff8000000000000000")->kind, Image::Class::Infinity);
    EXPECT_EQ(ParseH80("ffffc000000000000000")->kind, Image::Class::NaN);
    // Refused outright rather than marked: capital hex digits, and on the next line an image of
    // nineteen digits.
    EXPECT_FALSE(ParseH80("3FFF8000000000000000"));
    EXPECT_FALSE(ParseH80("3fff800000000000000"));

    // Fourteen digits follow the comma and the exponent takes eight more places, so the value is
    // 100008037406951 / 10^22, held exactly. The digits are kept without sign, separator or
    // exponent.
    const auto d = ParseDecimal("-1,00008037406951E-8", ",");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->value, -Rational::Scaled(100008037406951ull, 0) / Rational::Pow10(22));
    EXPECT_EQ(d->digits, "100008037406951");
    EXPECT_EQ(ParseDecimal("3.5e-4790", ".")->value, Rational(35) / Rational::Pow10(4791));
    EXPECT_EQ(ParseDecimal("1E154", ",")->value, Rational::Pow10(154));
    EXPECT_TRUE(ParseDecimal("0,50", ",")->trailing_zero);
    // Digits are required on both sides of the separator and after E, and a point is refused where
    // the separator is a comma.
    for (const char* bad : {"", "-", "1,", ",5", "1.5", "1E", "1E+", "1x", "1,2,3"})
        EXPECT_FALSE(ParseDecimal(bad, ",")) << bad;
}

// A checker that passes everything proves nothing: each tampering with a
// true answer must be caught.
TEST(LabTraceCheckerTest, CatchesTamperedAnswers) {
    // The untampered answers must pass first. Were they already faulty, a problem found later
    // could come from the answer and not from the tampering.
    jsonl::JsonlSession session(TFormatSettings{u','});
    const ClickCase real{1, "3", "100000000", "1", ','};
    const ClickCase complex{2, "2971215073", "-3672623806", "1134903170", ','};
    const json real_answer = Click(session, real), complex_answer = Click(session, complex);
    ASSERT_TRUE(CheckClick(ClickRequest(real, true), real_answer, ',', TheFragments()).empty());
    ASSERT_TRUE(CheckClick(ClickRequest(complex, true), complex_answer, ',', TheFragments()).empty());

    // The first step of the kind given whose error is not "0".
    const auto inexact = [](json& answer, const std::string& kind) -> json& {
        // Steps without an error, or with one that is not a string, are passed over: value() gives
        // null for a missing key, and is_string() then stops the comparison.
        for (json& step : answer["trace"]["steps"])
            if (step["kind"] == kind && step.value("error_ulps", json()).is_string() && step["error_ulps"] != "0")
                return step;
        // The lambda has to return some reference, so a missing step is recorded as a failure here
        // and the whole answer stands in for it.
        ADD_FAILURE() << "no inexact " << kind;
        return answer;
    };
    const auto step_of = [](json& answer, const std::string& expression) -> json& {
        for (json& step : answer["trace"]["steps"])
            if (step["expression"] == expression) return step;
        ADD_FAILURE() << "no step " << expression;
        return answer;
    };
    // One more or one less in the last hex digit: an ulp away.
    const auto nudge = [](json& field, int by) {
        std::string hex = field.get<std::string>();
        // The last of the twenty hex digits is at index 19. Adding 16 before the remainder keeps
        // the index from going negative: 0 with by = -1 gives 15, the digit f.
        const int digit = std::stoi(hex.substr(19), nullptr, 16);
        hex[19] = "0123456789abcdef"[(digit + 16 + by) % 16];
        field = hex;
    };
    // x1's box and answer with the last digit changed, or one more digit.
    const auto rewrite_x1 = [](json& answer, bool longer) {
        std::string text = answer["x1"];
        // The mantissa ends at the E or, without an exponent, at the end of the text; find() then
        // gives npos and min() picks the size.
        const auto end = std::min(text.find('E'), text.size());
        if (longer) {
            text.insert(end, "4");
        } else {
            // A 9 goes down and any other digit up, so one digit changes, with no carry and the
            // same length.
            text[end - 1] = text[end - 1] == '9' ? '8' : static_cast<char>(text[end - 1] + 1);
        }
        // The written step and the answer get the same text. Changing one alone would be caught as
        // a mismatch between them and would not show that the digits themselves are checked.
        for (json& step : answer["trace"]["steps"])
            if (step["kind"] == "write" && step["target"] == "Edit4") step["text"] = text;
        answer["x1"] = text;
    };
    struct Tampering {
        const char* name;
        const char* caught_as;  // part of the problem it must raise
        bool complex;
        std::function<void(json&)> apply;
    };
    const Tampering tamperings[] = {
        {"a root rounded the other way", "result: ", false, [&](json& a) { nudge(inexact(a, "sqrt")["result"], 1); }},
        {"a sum an ulp off", "result: ", false,
         [&](json& a) { nudge(step_of(a, "bb1 - kFour * a * c")["result"], -1); }},
        {"a quotient an ulp off", "result: ", false, [&](json& a) { nudge(inexact(a, "/")["result"], 1); }},
        {"a store rounded the other way", "result: ", false, [&](json& a) { nudge(inexact(a, "store")["result"], 1); }},
        {"an operand that is not the value computed before", "right: ", false,
         [&](json& a) { nudge(step_of(a, "(s1 + -b) / (kTwo * a)")["right"], 1); }},
        {"an error of the wrong sign", "wrong sign", false,
         [&](json& a) {
             // The sign is flipped in the text: "0.25" becomes "-0.25" and the other way round.
             // The size stays right, so only a check of the sign can object.
             json& step = inexact(a, "/");
             const std::string e = step["error_ulps"];
             step["error_ulps"] = e[0] == '-' ? e.substr(1) : "-" + e;
         }},
        {"a root's error of the wrong sign", "wrong sign", false,
         [&](json& a) {
             json& step = inexact(a, "sqrt");
             const std::string e = step["error_ulps"];
             step["error_ulps"] = e[0] == '-' ? e.substr(1) : "-" + e;
         }},
        {"an error off in its sixth digit", "error_ulps: ", false,
         [&](json& a) {
             // A factor of 1.00002 is the smallest kind of change that six digits still show: 0.25
             // becomes 0.250005. It moves the sixth digit by at least about two units whatever the
             // leading digits are.
             json& step = inexact(a, "store");
             const std::string e = step["error_ulps"];
             const double value = std::stod(e);
             char text[32];
             std::snprintf(text, sizeof text, "%.6g", value * 1.00002);
             step["error_ulps"] = text;
         }},
        {"an inexact step called exact", "error_ulps: ", false,
         [&](json& a) { inexact(a, "sqrt")["error_ulps"] = "0"; }},
        {"an exact step called inexact", "error_ulps: ", false,
         [&](json& a) { step_of(a, "kTwo * a")["error_ulps"] = "1e-20"; }},
        {"a cancellation miscounted", "cancelled_bits: ", false,
         [&](json& a) {
             json& step = step_of(a, "s1 + -b");
             step["cancelled_bits"] = step["cancelled_bits"].get<int>() + 1;
         }},
        {"a code line not in the fragment", "is not a line of t14_Butt1.txt", false,
         [&](json& a) { a["trace"]["steps"][8]["code"] = a["trace"]["steps"][8]["code"].get<std::string>() + " "; }},
        {"an expression not in its line", "is not part of its line", false,
         [&](json& a) { step_of(a, "kTwo * a")["expression"] = "kFour * a"; }},
        {"an operation without a line", "no line of code", false, [&](json& a) { inexact(a, "sqrt")["code"] = ""; }},
        {"a root box one digit off", "to 15 digits", false, [&](json& a) { rewrite_x1(a, false); }},
        {"a root box with 16 digits", "more than 15 significant digits", false, [&](json& a) { rewrite_x1(a, true); }},
        {"an answer that is not the box written", "not the texts written", false,
         [&](json& a) { a["x2"] = "-99999999,99999999"; }},
        {"a failure the step did not raise", "failure: ", false,
         [&](json& a) { step_of(a, "b * b")["failure"] = "EOverflow"; }},
        {"a complex part off", "to 15 digits", true,
         [&](json& a) {
             // As with x1, the step and the answer change together. The escaped bytes are the
             // UTF-8 form of an en dash, which stands as the minus between the two parts.
             for (json& step : a["trace"]["steps"])
                 if (step["kind"] == "write" && step["target"] == "Edit5")
                     step["text"] = "0,618033988749896\xE2\x80\x93i3,3656264371004E-10";
             a["x2"] = "0,618033988749896\xE2\x80\x93i3,3656264371004E-10";
         }},
        {"a negative discriminant's root taken as real", "branch: ", true,
         [&](json& a) { step_of(a, "Store(Discriminant, bb - kFour * a * c)")["result"] = "3fff8000000000000000"; }},
        {"the imaginary part's root an ulp off", "result: ", true,
         [&](json& a) { nudge(step_of(a, "Sqrt(-Extended(Discriminant))")["result"], -1); }},
    };
    // Each tampering works on its own copy, so no change leaks into the next. The problem must
    // contain the expected text: some other complaint does not count, as it would leave the
    // intended check unproved.
    for (const auto& t : tamperings) {
        json answer = t.complex ? complex_answer : real_answer;
        t.apply(answer);
        const auto problems = CheckClick(ClickRequest(t.complex ? complex : real, true), answer, ',', TheFragments());
        bool caught = false;
        for (const auto& problem : problems) caught = caught || problem.find(t.caught_as) != std::string::npos;
        EXPECT_TRUE(caught) << t.name << ", not caught as \"" << t.caught_as << "\":" << Joined(problems);
    }
}

// The lab's tables restate the procedures' code: each line, reached by a
// click or not, must be a line of its procedure's fragment, and each
// expression a part of its line.
TEST(LabTraceTest, EveryTableLineIsInItsFragment) {
    for (int procedure = 1; procedure <= 3; ++procedure) {
        SCOPED_TRACE("t14_Butt" + std::to_string(procedure) + ".txt");
        const std::vector<std::string>& fragment = TheFragments().lines[procedure - 1];
        ASSERT_GT(fragment.size(), 10u);
        const auto lines = lab::CodeLines(procedure);
        EXPECT_GT(lines.size(), 20u);
        for (const auto& [code, expression] : lines) {
            // Whole lines are compared, so a difference in spaces alone is enough to fail.
            EXPECT_NE(std::find(fragment.begin(), fragment.end(), code), fragment.end()) << code;
            EXPECT_FALSE(expression.empty()) << code;
            EXPECT_NE(code.find(expression), std::string_view::npos) << expression << " in " << code;
        }
    }
    // Each procedure's own lines are not all in another's fragment.
    const std::vector<std::string>& second = TheFragments().lines[1];
    const auto in_second = [&second](const lab::CodeLine& line) {
        return std::find(second.begin(), second.end(), line.code) != second.end();
    };
    // Without this the test above could pass with the fragments mixed up: if every line of
    // procedure 1 or 3 also stood in the second fragment, membership would tell nothing about
    // whose line it is.
    for (const int procedure : {1, 3}) {
        const auto lines = lab::CodeLines(procedure);
        EXPECT_FALSE(std::all_of(lines.begin(), lines.end(), in_second)) << procedure;
    }
}

// Every procedure on the rows the lab opens with.
TEST(LabTraceTest, GoldenRowsCheckOut) {
    for (const char separator : {',', '.'}) {
        // The session starts with a point in both passes while the answers are checked against the
        // click's separator, so the comma pass runs against a differing start setting. One session
        // answers all rows of a pass.
        jsonl::JsonlSession session(TFormatSettings{u'.'});
        for (const auto& row : kGoldenRows) {
            for (int procedure = 1; procedure <= 3; ++procedure) {
                const ClickCase click{procedure, row.a, row.b, row.c, separator};
                const json answer = Click(session, click);
                const auto problems = CheckClick(ClickRequest(click, true), answer, separator, TheFragments());
                EXPECT_TRUE(problems.empty()) << ClickRequest(click, true).dump() << Joined(problems);
                // A trace without steps would leave little to check, so an empty one is a failure
                // of its own.
                EXPECT_FALSE(answer["trace"]["steps"].empty());
            }
        }
    }
}

// Each way a click can fail, whatever the random draws reach.
TEST(LabTraceTest, EveryFailureChecksOut) {
    struct Case {
        ClickCase click;
        const char* failure;  // "" for none
    };
    // The same coefficients fail in different places: with 1E-300 and 1E300 the discriminant is
    // about 1E600, which an extended holds and a double does not. Procedure 2 fails on storing it,
    // procedure 1 only at x2, about -2E300 / 2E-300.
    const Case cases[] = {
        {{1, "1", "1", "1", '.'}, "EInvalidOp"},          // the root of a negative
        {{1, "0", "1", "1", '.'}, "EInvalidOp"},          // 0/0
        {{1, "0", "-1", "1", '.'}, "EZeroDivide"},        // 2/0
        {{2, "0", "1", "1", '.'}, "EInvalidOp"},          // 0/0
        {{2, "0", "-1", "1", '.'}, "EZeroDivide"},        // 2/0
        {{2, "1E-300", "1E300", "1", '.'}, "EOverflow"},  // the discriminant as a double
        {{1, "1E-300", "1E300", "1", '.'}, "EOverflow"},  // x2 as a double
        {{1, "1E400", "1", "1", '.'}, "EOverflow"},       // a coefficient as a double
        {{2, "1", "1E5000", "1", '.'}, "EConvertError"},  // beyond the extended range by locale
        {{3, "1", "1E5000", "1", '.'}, "EOverflow"},      // and by point
        {{3, "1,5", "x", "1", ','}, ""},                  // refused texts are no failure
    };
    for (const auto& c : cases) {
        // Each case has a session of its own, unlike the golden and generated clicks, which follow
        // one another in one session.
        jsonl::JsonlSession session(TFormatSettings{u'.'});
        const json answer = Click(session, c.click);
        const std::string request = ClickRequest(c.click, true).dump();
        const json& failure = answer["failure"];
        // The failure is an object with a kind, or else counts as none and is compared as an empty
        // text. The trace up to the failure must still pass the checker below.
        EXPECT_EQ(failure.is_object() ? failure["kind"].get<std::string>() : "", c.failure) << request;
        const auto problems = CheckClick(ClickRequest(c.click, true), answer, c.click.separator, TheFragments());
        EXPECT_TRUE(problems.empty()) << request << Joined(problems);
    }
}

#ifdef __EMSCRIPTEN__
constexpr int kGeneratedClicks = 2000;  // node is slower; the same seed, fewer clicks
#else
constexpr int kGeneratedClicks = 4000;
#endif

// Seeded random clicks; the outcomes counted show the draws reach every
// branch and failure of the procedures.
TEST(LabTraceTest, GeneratedClicksCheckOut) {
    jsonl::JsonlSession session(TFormatSettings{u','});
    std::map<std::string, int> outcomes;
    int failed = 0;
    // The fixed seed gives the same clicks at each run, so a reported request can be found again.
    for (const auto& click : GeneratedClicks(20240917, kGeneratedClicks)) {
        const json answer = Click(session, click);
        const auto problems = CheckClick(ClickRequest(click, true), answer, click.separator, TheFragments());
        // Every faulty click is counted, but only the first ten are printed; the && keeps the
        // counter from moving for clean ones.
        if (!problems.empty() && ++failed <= 10) ADD_FAILURE() << ClickRequest(click, true).dump() << Joined(problems);

        // A failure takes precedence over messages, so each click adds to just one of these
        // outcomes. The counts in the loop below are per step and can exceed the number of clicks.
        std::string outcome = answer["failure"].is_object() ? answer["failure"]["kind"].get<std::string>()
                              : answer["messages"].empty()  ? "solved"
                                                            : "input error";
        ++outcomes[outcome];
        for (const json& step : answer["trace"]["steps"]) {
            if (step["kind"] == "store" && step["target"] == "RealPart" && step["failure"].is_null())
                ++outcomes["complex"];
            if (step.value("cancelled_bits", 0) >= 20) ++outcomes["heavy cancellation"];
            if (step.value("error_ulps", json()).is_string() && step["error_ulps"] != "0") ++outcomes["inexact"];
            const std::string result = step.value("result", "");
            if (step["kind"] == "store" && result.size() == 20 && step["failure"].is_null()) {
                // 2^-1022 is the smallest normal double, so a stored nonzero value below it is
                // subnormal. Zero is ruled out before the logarithm, which it does not have.
                const auto image = ParseH80(result);
                if (image && !image->value.IsZero() && FloorLog2(image->value) < -1022) ++outcomes["double subnormal"];
            }
        }
    }
    EXPECT_EQ(failed, 0);
    // Indexing the map adds a missing outcome with a count of zero, so it fails here and still
    // shows up in the tally as "=0". A change of seed, click count or generator may lose a rare
    // outcome, and this is where it shows.
    for (const char* outcome : {"solved", "input error", "EInvalidOp", "EZeroDivide", "EOverflow", "EConvertError",
                                "complex", "heavy cancellation", "inexact", "double subnormal"})
        EXPECT_GT(outcomes[outcome], 0) << "no click ended or went through \"" << outcome << "\"";
    std::string tally;
    for (const auto& [outcome, count] : outcomes) tally += " " + outcome + "=" + std::to_string(count);
    std::printf("outcomes:%s\n", tally.c_str());
}

}  // namespace
}  // namespace kvadrat::lab_check
