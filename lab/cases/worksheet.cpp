// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/cases/worksheet.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kvadrat::lab {
namespace {

std::u16string Trimmed(std::u16string_view part) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\u00A0'; };
    while (!part.empty() && blank(part.front())) part.remove_prefix(1);
    while (!part.empty() && blank(part.back())) part.remove_suffix(1);
    return std::u16string(part);
}

// A drawn case, "seed:N" with the number the lab showed beside it.
std::optional<DrawnCase> ReadSeeded(std::u16string_view line) {
    constexpr std::u16string_view kSeed = u"seed:";
    if (line.size() <= kSeed.size()) return std::nullopt;
    for (std::size_t k = 0; k < kSeed.size(); ++k)
        if ((line[k] | 0x20) != kSeed[k]) return std::nullopt;
    const std::u16string digits = Trimmed(line.substr(kSeed.size()));
    if (digits.empty() || digits.size() > 16) return std::nullopt;
    std::uint64_t number = 0;
    for (const char16_t digit : digits) {
        if (digit < u'0' || digit > u'9') return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(digit - u'0');
    }
    return DrawNumbered(number);
}

// A line's case: three parts "a; b; c".
std::optional<LabCase> ReadCase(std::u16string_view line) {
    std::vector<std::u16string> parts;
    for (std::u16string_view rest = line;;) {
        const std::size_t semicolon = rest.find(u';');
        parts.push_back(Trimmed(rest.substr(0, semicolon)));
        if (semicolon == std::u16string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
    }
    if (parts.size() != 3) return std::nullopt;
    return LabCase{parts[0], parts[1], parts[2]};
}

}  // namespace

std::vector<WorksheetCase> ReadWorksheet(std::u16string_view text, const TFormatSettings& settings) {
    std::vector<WorksheetCase> cases;
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t end = std::min(text.find(u'\n'), text.size());
        std::u16string line = Trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty()) continue;
        WorksheetCase read{number, std::move(line), std::nullopt, std::nullopt, std::nullopt};
        if (const auto drawn = ReadSeeded(read.line)) {
            // Its coefficients written with the separator of the sheet's reading.
            const auto typed = TypedTexts(*drawn, settings);
            read.coefficients = LabCase{typed[0], typed[1], typed[2], {}, drawn->format};
            read.trap = drawn->trap;
        } else {
            read.coefficients = ReadCase(read.line);
        }
        cases.push_back(std::move(read));
    }
    return cases;
}

std::vector<WorksheetCase> CompareWorksheet(std::u16string_view text, const TFormatSettings& settings) {
    std::vector<WorksheetCase> cases = ReadWorksheet(text, settings);
    for (WorksheetCase& read : cases)
        if (const auto& line = read.coefficients)
            read.comparison = CompareFormulas(line->a, line->b, line->c, settings, false, line->format);
    return cases;
}

}  // namespace kvadrat::lab
