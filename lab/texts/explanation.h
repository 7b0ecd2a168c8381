// SPDX-License-Identifier: GPL-3.0-or-later
// What the lab says under its comparison, for every front end: a student's
// sentences, with the real numbers and in plain Czech, and a teacher's with
// the steps, the errors in ulps and the bits, each about one or more rows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lab/compare/compare.h"
#include "solver/format_settings.h"

namespace kvadrat::lab {

// What an explanation is about: the roundings that made rows wrong (each
// diagnosed row in one of them), or what storing the typed coefficients did.
enum class Topic { Rounding, Storing };
// As the JSON lines name it.
constexpr std::string_view TopicName(Topic topic) { return topic == Topic::Rounding ? "rounding" : "storing"; }

struct Explanation {
    // The comparison's rows it speaks of, in their order.
    std::vector<std::size_t> rows;
    std::u16string student;
    std::u16string technical;
    Topic topic = Topic::Rounding;
};

// In the rows' order; none for a comparison whose every row is right and
// whose coefficients are stored as typed. What storing them did comes last
// (storing_text.h), and may speak of rows spoken of before.
std::vector<Explanation> Explanations(const Comparison& comparison, const TFormatSettings& settings);

// Rows as an explanation names them: "Tlačítka 1, 2 a 3", "Tlačítko 1 a
// také Viètovy vztahy".
std::u16string RowsNamed(const Comparison& comparison, const std::vector<std::size_t>& rows);

}  // namespace kvadrat::lab
