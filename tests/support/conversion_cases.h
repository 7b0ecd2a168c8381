// SPDX-License-Identifier: GPL-3.0-or-later
// Case tables of the three conversions, shared by the core's tests and the
// headless driver's tests, so that both are held to the same rows.
#pragma once

#include <cfloat>
#include <limits>
#include <optional>
#include <string_view>

#include "solver/extended.h"

namespace kvadrat::testing {

using namespace std::string_view_literals;

// An expected extended value: a double, which extended holds exactly, or a
// 20-digit image where the value needs more than a double's bits.
struct Value {
    Value(double v) : x(v) {}
    template <std::size_t N>
    Value(const char (&h80)[N]) {
        FromH80(std::string_view(h80, N - 1), x);
    }
    operator Extended() const { return x; }
    Extended x;
};

// LocaleTextToReal under the separators ',' and '.'; nullopt: EConvertError.
struct LocaleCase {
    std::u16string_view text;
    std::optional<Value> comma;
    std::optional<Value> point;
};

inline const LocaleCase kLocaleCases[] = {
    {u"1,5", 1.5, std::nullopt},
    {u"1.5", std::nullopt, 1.5},
    {u"  -3,25  ", -3.25, std::nullopt},
    {u"+4", 4, 4},
    {u"00012", 12, 12},
    {u"1e3", 1000, 1000},
    {u"1E+3", 1000, 1000},
    {u"1E-3", "3ff583126e978d4fdf3b", "3ff583126e978d4fdf3b"},  // 0.001
    {u"1E0003", 1000, 1000},
    {u"1E", 1, 1},
    {u"1e+", 1, 1},
    {u"1E-", 1, 1},
    {u",", 0, std::nullopt},
    {u".", std::nullopt, 0},
    {u"-,", -0.0, std::nullopt},
    {u"-0", -0.0, -0.0},
    {u",5", 0.5, std::nullopt},
    {u"5,", 5, std::nullopt},
    {u"E5", std::nullopt, std::nullopt},
    {u",E5", 0, std::nullopt},
    {u"", std::nullopt, std::nullopt},
    {u"   ", std::nullopt, std::nullopt},
    {u"-", std::nullopt, std::nullopt},
    {u"+", std::nullopt, std::nullopt},
    {u"- 1", std::nullopt, std::nullopt},
    {u"+-1", std::nullopt, std::nullopt},
    {u"1 000", std::nullopt, std::nullopt},
    {u"1.000,5", std::nullopt, std::nullopt},
    {u"abc", std::nullopt, std::nullopt},
    {u"INF", std::nullopt, std::nullopt},
    {u"NAN", std::nullopt, std::nullopt},
    {u"0x10", std::nullopt, std::nullopt},
    {u"\t1", std::nullopt, std::nullopt},
    {u"1\u00A0", std::nullopt, std::nullopt},
    {u"\uFF11", std::nullopt, std::nullopt},  // a full-width digit is no digit
    {u"1E4999", std::nullopt, std::nullopt},  // beyond the extended range
    {u"1E5000", std::nullopt, std::nullopt},  // a fifth exponent digit is left over
    {u"1E-4999", 0, 0},
    {u"1\0x"sv, 1, 1},  // a text ends at NUL
};

// PointTextToReal: value and position, whatever the separator.
struct PointCase {
    std::u16string_view text;
    Value value;
    int position;
};

constexpr double kInf = std::numeric_limits<double>::infinity();

inline const PointCase kPointCases[] = {
    {u"1.5", 1.5, 0},
    {u"1,5", 1, 2},
    {u" 2", 2, 0},
    {u"2 ", 2, 2},
    {u"", 0, 1},
    {u"   ", 0, 4},
    {u"-", 0, 2},
    {u"+-1", 0, 2},
    {u"abc", 0, 1},
    {u".", 0, 0},
    {u"-.", -0.0, 0},
    {u".5", 0.5, 0},
    {u"5.", 5, 0},
    {u"E5", 0, 0},
    {u".E5", 0, 0},
    {u"e", 0, 2},
    {u"1e", 1, 3},
    {u"1E+", 1, 4},
    {u"1E+x", 1, 4},
    {u"1.5E", 15, 5},
    {u"1e3", 1000, 0},
    {u"1E-3", "3ff583126e978d4fdf3b", 0},  // 0.001
    {u"1.2.3", 12, 4},
    {u"12a", 12, 3},
    {u"-2x", 2, 3},
    {u"-12.5x", 125, 6},
    {u"1.5 ", 15, 4},
    {u"1E5 ", 1, 4},
    {u"1E5x", 1, 4},
    {u"\t1", 0, 1},
    {u"1E5120", kInf, 0},
    {u"-1E9999", -kInf, 0},
    {u"0E9999", 0, 0},
    {u"1E-5120", 0, 0},
    {u"1\0x"sv, 1, 0},
    // The exponent is taken in full, however many digits it has.
    {u"1E000000000000000000000000000005", 100000, 0},
    {u"1E99999999999999999999999999999999", kInf, 0},
    {u"-1E-99999999999999999999999999999999", -0.0, 0},
    {u"0.00000000000000000000000000000000000001E+38", 1, 0},
};

// RealToGeneralText under ','; the same texts with '.' under '.'.
struct GeneralCase {
    const char* name;
    double value;
    std::u16string_view comma;
};

inline const GeneralCase kGeneralCases[] = {
    {"0", 0.0, u"0"},
    {"-0", -0.0, u"0"},
    {"1", 1.0, u"1"},
    {"-2.5", -2.5, u"-2,5"},
    {"0.1", 0.1, u"0,1"},
    {"1/3", 1.0 / 3, u"0,333333333333333"},
    {"2/3", 2.0 / 3, u"0,666666666666667"},
    {"sqrt 2", 1.4142135623730951, u"1,4142135623731"},
    {"sqrt 3 / 2", 0.8660254037844386, u"0,866025403784439"},
    {"0.1 + 0.2", 0.30000000000000004, u"0,3"},
    {"12345.678", 12345.678, u"12345,678"},
    {"1e14", 1e14, u"100000000000000"},
    {"123456789012345", 123456789012345.0, u"123456789012345"},
    {"999999999999999.9", 999999999999999.9, u"1E15"},
    {"1e15", 1e15, u"1E15"},
    {"1234567890123456", 1234567890123456.0, u"1,23456789012346E15"},
    {"0.0001", 0.0001, u"0,0001"},
    {"0.000123", 0.000123, u"0,000123"},
    {"0.00009999", 0.00009999, u"9,999E-5"},
    {"0.00001", 0.00001, u"1E-5"},
    {"1.5e-7", 1.5e-7, u"1,5E-7"},
    {"1e100", 1e100, u"1E100"},
    {"-1e200", -1e200, u"-1E200"},
    {"largest double", DBL_MAX, u"1,79769313486232E308"},
    {"2^-681", 0x1p-681, u"9,96719495109757E-206"},  // the exponent estimate is one too high
    {"2^-877", 0x1p-877, u"9,9241610332961E-265"},
    {"smallest subnormal", std::numeric_limits<double>::denorm_min(), u"4,94065645841247E-324"},
    {"infinity", std::numeric_limits<double>::infinity(), u"INF"},
    {"-infinity", -std::numeric_limits<double>::infinity(), u"-INF"},
};

}  // namespace kvadrat::testing
