// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/compare/precision_line.h"

#include "lab/compare/format_compare.h"

namespace kvadrat::lab {

std::vector<PrecisionPoint> PrecisionLine(const std::u16string& a, const std::u16string& b, const std::u16string& c,
                                          const TFormatSettings& settings) {
    std::vector<PrecisionPoint> line;
    for (const Format format : AllFormats()) {
        const FormatComparison comparison = CompareInFormat(a, b, c, format, settings);
        line.push_back({format, comparison.rows[0], comparison.rows[1]});
    }
    return line;
}

}  // namespace kvadrat::lab
