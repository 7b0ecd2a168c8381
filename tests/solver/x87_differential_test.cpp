// SPDX-License-Identifier: GPL-3.0-or-later
// The software rounding against the x87 unit itself, on random operands
// weighted toward the places where rounding is hard: denormals, the overflow
// edge, exact ties, the double range's edges. Built on x86-64 only, where
// long double is the unit's format and the unit runs at 64-bit precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "solver/extended.h"

static_assert(sizeof(long double) == 16 && __LDBL_MANT_DIG__ == 64, "needs the x87 extended type");

namespace kvadrat {
namespace {

long double Hardware(Extended x) {
    long double v = 0;
    const std::uint64_t significand = x.Significand();
    const std::uint16_t sign_exponent = x.SignExponent();
    std::memcpy(&v, &significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &sign_exponent, 2);
    return v;
}

Extended Software(long double v) {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    std::memcpy(&significand, &v, 8);
    std::memcpy(&sign_exponent, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
    return Extended::FromImage(sign_exponent, significand);
}

// The seed is printed; KVADRAT_SEED repeats a run.
std::uint64_t Seed() {
    if (const char* given = std::getenv("KVADRAT_SEED")) return std::strtoull(given, nullptr, 10);
    return std::random_device{}();
}

class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    // A canonical image whose biased exponent lies in [low, high].
    Extended Image(int low, int high) {
        const int biased = low + static_cast<int>(random_() % static_cast<std::uint64_t>(high - low + 1));
        std::uint64_t significand;
        switch (random_() % 3) {
            case 0: significand = random_(); break;
            // Few bits: sums and products land exactly halfway often.
            case 1:
                significand = (std::uint64_t{1} << 63) | (std::uint64_t{1} << (random_() % 63)) | (random_() % 4);
                break;
            default: significand = ~std::uint64_t{0} << (random_() % 8); break;
        }
        significand = biased == 0 ? significand >> 1 : significand | std::uint64_t{1} << 63;
        if (biased == 0 && significand == 0) significand = 1;
        const std::uint16_t sign = random_() % 2 ? 0x8000 : 0;
        return Extended::FromImage(static_cast<std::uint16_t>(sign | biased), significand);
    }

    // Anywhere, or near the bottom, the top or the middle of the range.
    Extended Any() {
        switch (random_() % 4) {
            case 0: return Image(0, 0x7FFE);
            case 1: return Image(0, 70);
            case 2: return Image(0x7FFE - 70, 0x7FFE);
            default: return Image(16383 - 70, 16383 + 70);
        }
    }

    // Pairs whose result falls near the ends of the range.
    std::pair<Extended, Extended> Pair() {
        const Extended a = Any();
        switch (random_() % 3) {
            case 0: return {a, Any()};
            // Exponents that sum (or differ) to the edges.
            case 1: {
                const int e = a.BiasedExponent();
                const int target = random_() % 2 ? 16383 - 16382 + static_cast<int>(random_() % 80)
                                                 : 0x7FFE + 16383 - static_cast<int>(random_() % 80);
                const int other = std::clamp(target - e, 0, 0x7FFE);
                return {a, Image(other, other)};
            }
            default: {
                const int e = std::clamp(a.BiasedExponent() - static_cast<int>(random_() % 70), 0, 0x7FFE);
                return {a, Image(e, e)};
            }
        }
    }

    std::mt19937_64& Random() { return random_; }

private:
    std::mt19937_64 random_;
};

struct Mismatches {
    int count = 0;
    void Check(const char* what, Extended a, Extended b, const std::string& ours, const std::string& unit) {
        if (ours == unit) return;
        if (++count <= 20) {
            ADD_FAILURE() << what << " " << ToH80(a) << " " << ToH80(b) << ": software " << ours << ", x87 " << unit;
        }
    }
};

constexpr int kPerOperation = 300'000;

TEST(X87DifferentialTest, ArithmeticMatchesTheUnit) {
    const std::uint64_t seed = Seed();
    std::printf("seed %llu (KVADRAT_SEED repeats it)\n", static_cast<unsigned long long>(seed));
    Operands operands(seed);
    Mismatches mismatches;
    for (int k = 0; k < kPerOperation; ++k) {
        const auto [a, b] = operands.Pair();
        const long double x = Hardware(a), y = Hardware(b);
        mismatches.Check("+", a, b, ToH80(RoundedSum(a, b)), ToH80(Software(x + y)));
        mismatches.Check("*", a, b, ToH80(RoundedProduct(a, b)), ToH80(Software(x * y)));
        mismatches.Check("/", a, b, ToH80(RoundedQuotient(a, b)), ToH80(Software(x / y)));
        const Extended c = -b;  // subtraction is the sum with the negation
        mismatches.Check("-", a, b, ToH80(RoundedSum(a, c)), ToH80(Software(x - y)));
        const Extended m = a.SignBit() ? -a : a;
        mismatches.Check("sqrt", m, m, ToH80(Sqrt(m)), ToH80(Software(std::sqrt(Hardware(m)))));
    }
    EXPECT_EQ(mismatches.count, 0) << "of " << 5 * kPerOperation << " operations";
}

TEST(X87DifferentialTest, StoreToDoubleAndIntegerRoundingMatchTheUnit) {
    const std::uint64_t seed = Seed();
    std::printf("seed %llu (KVADRAT_SEED repeats it)\n", static_cast<unsigned long long>(seed));
    Operands operands(seed);
    Mismatches mismatches;
    constexpr int kDoubleBias = 1023, kBias = 16383;
    for (int k = 0; k < kPerOperation; ++k) {
        // The double range's top, its normal bottom and its denormals.
        Extended x;
        switch (operands.Random()() % 3) {
            case 0: x = operands.Image(kBias + kDoubleBias - 3, kBias + kDoubleBias + 1); break;
            case 1: x = operands.Image(kBias - 1022 - 60, kBias - 1022 + 2); break;
            default: x = operands.Image(kBias - 1074 - 3, kBias - 1074 + 1); break;
        }
        const double ours = ToDouble(x), unit = static_cast<double>(Hardware(x));
        mismatches.Check("double", x, x, ToH64(ours), ToH64(unit));

        const Extended y = operands.Image(kBias - 2, kBias + 64);
        mismatches.Check("rint", y, y, ToH80(RoundToInteger(y)), ToH80(Software(__builtin_rintl(Hardware(y)))));
    }
    EXPECT_EQ(mismatches.count, 0) << "of " << 2 * kPerOperation << " operations";
}

}  // namespace
}  // namespace kvadrat
