// SPDX-License-Identifier: GPL-3.0-or-later
#include "click_cases.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "lab/cases/golden_cases.h"
#include "solver/utf.h"

namespace kvadrat::lab_check {
namespace {

std::string WithSeparator(std::string text, char separator) {
    for (char& c : text)
        if (c == '.') c = separator;
    return text;
}

// printf's text of x: the C locale's point, lowercase or uppercase exponent.
std::string Printed(double x, int digits, bool upper) {
    char text[64];
    std::snprintf(text, sizeof text, upper ? "%.*G" : "%.*g", digits, x);
    return text;
}

// A double with a random significand and a binary exponent in [low, high]
// (subnormals below −1022).
double RandomDouble(Draw& draw, int low, int high) {
    const int e = low + static_cast<int>(draw.Below(static_cast<std::uint64_t>(high - low + 1)));
    const double significand = 1.0 + static_cast<double>(draw.Bits() >> 12) * 0x1p-52;
    const double x = std::ldexp(significand, e);
    return draw.Chance(50) ? -x : x;
}

std::string Fibonacci(int n) {
    std::uint64_t x = 0, y = 1;
    for (int k = 0; k < n; ++k) {
        const std::uint64_t next = x + y;
        x = y;
        y = next;
    }
    return std::to_string(x);
}

}  // namespace

std::vector<GoldenRow> GoldenRowsOfTheLab() {
    std::vector<GoldenRow> rows;
    for (const lab::LabCase& golden : lab::GoldenCases())
        rows.push_back({Utf16ToUtf8(golden.a), Utf16ToUtf8(golden.b), Utf16ToUtf8(golden.c)});
    return rows;
}

std::string CoefficientText(Draw& draw, char separator) {
    // Now and then the other separator, which procedure 3 and the locale
    // reading take differently.
    const char written = draw.Chance(10) ? (separator == ',' ? '.' : ',') : separator;
    const int digits[] = {17, 17, 6, 3};
    const int precision = digits[draw.Below(4)];
    const bool upper = draw.Chance(50);
    switch (draw.Below(12)) {
        case 0:
        case 1:
        case 2: return WithSeparator(Printed(RandomDouble(draw, -30, 30), precision, upper), written);
        case 3: return WithSeparator(Printed(RandomDouble(draw, -1074, 1023), precision, upper), written);
        case 4: return WithSeparator(Printed(RandomDouble(draw, 950, 1023), precision, upper), written);
        case 5: return WithSeparator(Printed(RandomDouble(draw, -1074, -950), precision, upper), written);
        case 6:
        case 7: return std::to_string(static_cast<int>(draw.Below(21)) - 10);
        case 8: {
            const char* zeros[] = {"0", "-0", "0,0", "0.0", "0E5"};
            return zeros[draw.Below(5)];
        }
        case 9: {
            // Beyond the double range, below it, and beyond the extended one.
            const char* extremes[] = {"1E400",
                                      "-2.5E-400",
                                      "1E-330",
                                      "1.7976931348623159E308",
                                      "1E5000",
                                      "4.9E-324",
                                      "2.4703282292062328E-324"};
            return WithSeparator(extremes[draw.Below(7)], written);
        }
        case 10: {
            const char* bad[] = {"",   "x",  "1,2,3", "1..2", "--1", "1e",  "E5",           " 1",
                                 "1 ", "+1", "0x10",  "1.5.", "NAN", "INF", "\xE2\x88\x9E", "1\xC2\xA0\x35"};
            return bad[draw.Below(16)];
        }
        default: return WithSeparator(Printed(RandomDouble(draw, -4, 4), precision, upper), written);
    }
}

std::vector<ClickCase> GeneratedClicks(std::uint64_t seed, int count) {
    Draw draw(seed);
    std::vector<ClickCase> clicks;
    for (int k = 0; k < count; ++k) {
        ClickCase click{static_cast<int>(draw.Below(3)) + 1, "", "", "", draw.Chance(50) ? ',' : '.'};
        const char s = click.separator;
        switch (draw.Below(10)) {
            case 0: {
                // (x − r)² nudged: a = 1, b = −2r exactly, c = r² rounded,
                // so the discriminant is tiny and of either sign.
                const double r = RandomDouble(draw, -40, 40);
                click.a = "1";
                click.b = WithSeparator(Printed(-2 * r, 17, false), s);
                click.c = WithSeparator(Printed(r * r, 17, false), s);
                break;
            }
            case 1: {
                // F(n)·x² − 2F(n−1)·x + F(n−2): the discriminant is ±4.
                const int n = 20 + static_cast<int>(draw.Below(57));
                click.a = Fibonacci(n);
                click.b = "-" + std::to_string(2 * std::stoull(Fibonacci(n - 1)));
                click.c = Fibonacci(n - 2);
                break;
            }
            default:
                click.a = CoefficientText(draw, s);
                click.b = CoefficientText(draw, s);
                click.c = CoefficientText(draw, s);
                break;
        }
        clicks.push_back(click);
    }
    return clicks;
}

nlohmann::json ClickRequest(const ClickCase& click, bool trace) {
    nlohmann::json request = {{"op", "click"}, {"procedure", click.procedure},
                              {"a", click.a},  {"b", click.b},
                              {"c", click.c},  {"separator", std::string(1, click.separator)}};
    if (trace) request["trace"] = true;
    return request;
}

}  // namespace kvadrat::lab_check
