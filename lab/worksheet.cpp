// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/worksheet.h"

#include <algorithm>
#include <cstddef>

namespace kvadrat::lab {

// Cuts the text at each newline, trims each line and drops the empty ones, so headings number only
// the lines kept. Each kept line is split at its semicolons, and the trimmed parts become
// coefficients only when there are exactly three; their content isn't checked here.
std::vector<WorksheetCase> ReadWorksheet(std::u16string_view text) {
    const auto trimmed = [](std::u16string_view part) {
        const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\u00A0'; };
        while (!part.empty() && blank(part.front())) part.remove_prefix(1);
        while (!part.empty() && blank(part.back())) part.remove_suffix(1);
        return std::u16string(part);
    };
    std::vector<WorksheetCase> cases;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(u'\n'), text.size());
        const std::u16string line = trimmed(text.substr(0, end));
        // Clamped because the last line may have no newline: end is then the text's size, and end
        // + 1 would pass it.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty()) continue;
        const std::string number = std::to_string(cases.size() + 1);
        WorksheetCase sheet{std::u16string(kWorksheetCase) + u" " + std::u16string(number.begin(), number.end()), line,
                            std::nullopt};
        std::vector<std::u16string> parts;
        for (std::u16string_view rest = line;;) {
            const std::size_t semicolon = rest.find(u';');
            parts.push_back(trimmed(rest.substr(0, semicolon)));
            if (semicolon == std::u16string_view::npos) break;
            rest.remove_prefix(semicolon + 1);
        }
        // "1; ; 3" still counts as three parts, the middle one empty, while "1; 2" keeps its line
        // without coefficients.
        if (parts.size() == 3) sheet.coefficients = LabCase{parts[0], parts[1], parts[2]};
        cases.push_back(std::move(sheet));
    }
    return cases;
}

}  // namespace kvadrat::lab
