// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/texts/precision_text.h"

#include "lab/texts/lab_text.h"
#include "lab/texts/storing_text.h"
#include "lab/texts/text_table.h"

namespace kvadrat::lab {
namespace {

std::u16string DigitsCell(const RootsRow& row, const std::optional<int>& digits) {
    if (row.failure != FailureClass::None) return u"selhání " + Ascii(FailureClassName(row.failure));
    if (!digits) return u"\u2013";
    if (*digits >= AllDigits(row.format)) return u"všechny (" + Ascii(std::to_string(*digits)) + u")";
    return Ascii(std::to_string(*digits));
}

}  // namespace

std::vector<std::u16string> PrecisionHeadings() {
    return {u"Formát",
            u"Přesnost formátu",
            u"Učebnicový vzorec: číslic x1",
            u"Učebnicový vzorec: číslic x2",
            u"Viètovy vztahy: číslic x1",
            u"Viètovy vztahy: číslic x2"};
}

std::vector<std::u16string> PrecisionCells(const PrecisionPoint& point) {
    return {Ascii(Traits(point.format).standard),
            PrecisionHolds(point.format),
            DigitsCell(point.textbook, point.textbook.x1_digits),
            DigitsCell(point.textbook, point.textbook.x2_digits),
            DigitsCell(point.stable, point.stable.x1_digits),
            DigitsCell(point.stable, point.stable.x2_digits)};
}

std::string PrecisionText(const std::vector<PrecisionPoint>& line, std::size_t width) {
    std::vector<std::vector<std::u16string>> rows;
    for (const PrecisionPoint& point : line) rows.push_back(PrecisionCells(point));
    return TextTable(PrecisionHeadings(), rows, width);
}

}  // namespace kvadrat::lab
