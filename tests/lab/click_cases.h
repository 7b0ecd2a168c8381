// SPDX-License-Identifier: GPL-3.0-or-later
// The clicks the lab's tests run: the four golden rows and seeded random
// ones that reach every outcome of the procedures.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace kvadrat::lab_check {

struct ClickCase {
    int procedure;
    std::string a, b, c;
    char separator;
};

// The rows the lab opens with, as typed with a decimal comma, in UTF-8.
struct GoldenRow {
    std::string a, b, c;
};
std::vector<GoldenRow> GoldenRowsOfTheLab();
inline const std::vector<GoldenRow> kGoldenRows = GoldenRowsOfTheLab();

// Draws that are the same on every platform (the standard distributions
// are not): the engine's own outputs, reduced by hand.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : engine_(seed) {}
    std::uint64_t Bits() { return engine_(); }
    // Uniform in [0, n).
    std::uint64_t Below(std::uint64_t n) { return Bits() % n; }
    bool Chance(unsigned percent) { return Below(100) < percent; }

private:
    std::mt19937_64 engine_;
};

// A coefficient's text: random doubles over wide exponent ranges, small
// integers, zeros, values beyond the double range or below it, and texts
// no procedure accepts; with the separator given or the other one.
std::string CoefficientText(Draw& draw, char separator);

// count clicks of all three procedures, a fifth of them with near-equal
// roots, separators ',' and '.' in turn at random.
std::vector<ClickCase> GeneratedClicks(std::uint64_t seed, int count);

nlohmann::json ClickRequest(const ClickCase& click, bool trace);

}  // namespace kvadrat::lab_check
