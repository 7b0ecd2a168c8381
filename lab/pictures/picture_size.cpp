// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/pictures/picture_size.h"

#include <algorithm>

#include <cmath>
#include <cstddef>

namespace kvadrat::lab {
namespace {

// In ems: a capital (Czech ones included) as wide as DejaVu Sans's widest
// but M and W, every other character as a digit, which the picture's
// numbers are made of (7 pixels at 11, as the ticks were always measured).
constexpr double kCapital = 0.78, kOther = 7.0 / 11, kBold = 1.1;

bool IsCapital(char16_t c) {
    if (c >= u'A' && c <= u'Z') return true;
    // Latin-1 and Latin Extended-A capitals: Á … Ý, Č, Ď, Ě, Ň, Ř, Š, Ť, Ů, Ž.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return true;
    return c >= 0x100 && c <= 0x17F && c % 2 == 0 && c != 0x138;
}

// A place to break a line before words[k]: not after a preposition or
// conjunction of one letter or "=", not before "=" (so that "x1 = 5" and
// "o 3" stay whole).
bool BreakBefore(const std::vector<std::u16string>& words, std::size_t k) {
    const std::u16string& before = words[k - 1];
    const bool letter = before.size() == 1 && before[0] >= u'a' && before[0] <= u'z';
    return !letter && before != u"=" && words[k] != u"=";
}

}  // namespace

// The width as the picture is laid out, a whole pixel.
double TextSizeFor(PictureSize size) { return std::max(std::round(size.width) >= 560 ? 13.0 : 11.0, size.text); }

double TextWidth(std::u16string_view text, double font_size, bool bold) {
    double ems = 0;
    for (const char16_t c : text) {
        // The second half of a surrogate pair adds nothing.
        if (c >= 0xDC00 && c <= 0xDFFF) continue;
        ems += IsCapital(c) ? kCapital : kOther;
    }
    return ems * font_size * (bold ? kBold : 1);
}

std::vector<std::u16string> Wrapped(const std::u16string& text, double width, double font_size, bool bold) {
    std::vector<std::u16string> words;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t space = text.find(u' ', start);
        const std::size_t end = space == std::u16string::npos ? text.size() : space;
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Pieces that stay together: a word with the one-letter words and "="
    // before it.
    std::vector<std::u16string> pieces;
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (k > 0 && !BreakBefore(words, k)) {
            pieces.back() += u" " + words[k];
        } else {
            pieces.push_back(words[k]);
        }
    }
    const auto fits = [&](const std::u16string& line) { return TextWidth(line, font_size, bold) <= width; };
    std::vector<std::u16string> lines;
    for (const std::u16string& piece : pieces) {
        if (!lines.empty() && fits(lines.back() + u" " + piece)) {
            lines.back() += u" " + piece;
            continue;
        }
        if (fits(piece)) {
            lines.push_back(piece);
            continue;
        }
        // Too long for any line: as many letters a line as fit, at least one.
        std::u16string line;
        for (const char16_t c : piece) {
            if (!line.empty() && !fits(line + c) && !(c >= 0xDC00 && c <= 0xDFFF)) {
                lines.push_back(line);
                line.clear();
            }
            line += c;
        }
        lines.push_back(line);
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace kvadrat::lab
