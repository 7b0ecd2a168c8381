// SPDX-License-Identifier: GPL-3.0-or-later
// One equation in every format of the lab's: how many digits of each root
// the textbook formula and the formula free of cancellation get, so that a
// student sees cancellation cost the same bits whatever the format.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lab/compare/compare.h"
#include "lab/numbers/number.h"
#include "solver/format_settings.h"

namespace kvadrat::lab {

struct PrecisionPoint {
    Format format;
    // The textbook formula's row and the stable one's, as CompareInFormat
    // gives them.
    RootsRow textbook{Method::Textbook}, stable{Method::Stable};
};

// a, b and c read as procedures 1 and 2 read them with settings, narrowest
// format first. Its table's texts are texts/precision_text.h's.
std::vector<PrecisionPoint> PrecisionLine(const std::u16string& a, const std::u16string& b, const std::u16string& c,
                                          const TFormatSettings& settings);

}  // namespace kvadrat::lab
