// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/texts/text_table.h"

#include <algorithm>
#include <cstddef>

#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

// A cell's lines: a cell may hold a second line under its first. A terminal
// wraps nothing, so the places a window may wrap at (U+200B) go.
std::vector<std::u16string> Lines(std::u16string cell) {
    std::erase(cell, u'\u200B');
    std::vector<std::u16string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = cell.find(u'\n', from)) != std::u16string::npos; from = at + 1)
        lines.push_back(cell.substr(from, at - from));
    lines.push_back(cell.substr(from));
    return lines;
}

}  // namespace

// Widths counted in UTF-16 units: the texts are Czech and mathematical, all
// in the basic plane.
std::string TextTable(const std::vector<std::u16string>& columns,
                      const std::vector<std::vector<std::u16string>>& rows) {
    std::vector<std::size_t> widths(columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k) widths[k] = columns[k].size();
    for (const auto& row : rows)
        if (row.size() > 1)
            for (std::size_t k = 0; k < row.size(); ++k)
                for (const auto& line : Lines(row[k])) widths[k] = std::max(widths[k], line.size());
    std::string out;
    const auto line = [&](const std::vector<std::u16string>& cells) {
        std::vector<std::vector<std::u16string>> split;
        std::size_t height = 1;
        for (const auto& cell : cells) height = std::max(height, split.emplace_back(Lines(cell)).size());
        for (std::size_t l = 0; l < height; ++l) {
            std::u16string text;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                const std::u16string part = l < split[k].size() ? split[k][l] : std::u16string();
                text += part;
                if (k + 1 < cells.size()) text += std::u16string(widths[k] - part.size() + 2, u' ');
            }
            // Empty cells at a line's end leave no spaces after its text.
            text.erase(text.find_last_not_of(u' ') + 1);
            out += Utf16ToUtf8(text) + "\n";
        }
    };
    line(columns);
    for (const auto& row : rows) line(row);
    return out;
}

}  // namespace kvadrat::lab
