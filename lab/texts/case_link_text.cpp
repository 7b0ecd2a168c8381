// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/texts/case_link_text.h"

#include <string>

namespace kvadrat::lab {
namespace {

// „…“ around the part, cut to kLongestLinkQuote characters (a surrogate
// pair counted as one and never split).
std::u16string Quoted(const std::u16string& part) {
    std::u16string kept;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const bool pair = part[i] >= 0xD800 && part[i] <= 0xDBFF && i + 1 < part.size() && part[i + 1] >= 0xDC00 &&
                          part[i + 1] <= 0xDFFF;
        if (characters == kLongestLinkQuote - 1 && part.size() - i > (pair ? 2u : 1u)) {
            kept += u'…';
            break;
        }
        kept += part[i];
        if (pair) kept += part[++i];
        ++characters;
    }
    return u"„" + kept + u"“";
}

std::u16string Digits(std::size_t n) {
    std::u16string digits;
    for (const char c : std::to_string(n)) digits += static_cast<char16_t>(c);
    // Grouped by thousands, as Czech writes a number.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, u"\u00A0");
    return digits;
}

// The letters left out, "b" or "b a c" or "a, b a c".
std::u16string Names(const std::u16string& list) {
    std::u16string names;
    for (std::size_t i = 0; i < list.size(); i += 3) {
        if (i > 0) names += i + 3 >= list.size() ? u" a " : u", ";
        names += list[i];
    }
    return names;
}

}  // namespace

std::u16string LinkProblemSentence(const LinkProblem& problem) {
    static constexpr char16_t kNotOpened[] = u"; případ z odkazu se proto neotevřel.";
    std::u16string said;
    switch (problem.kind) {
        case LinkProblemKind::TooLong:
            said = u"Odkaz je delší než " + Digits(kLongestCaseLink) + u" znaků, takový žádný případ nezapisuje";
            break;
        case LinkProblemKind::BadEncoding:
            said = u"Odkaz obsahuje " + Quoted(problem.part) + u", což nejsou správně zapsané znaky";
            break;
        case LinkProblemKind::UnknownPart:
            said = u"Odkaz obsahuje část " + Quoted(problem.part) + u", které program nerozumí";
            break;
        case LinkProblemKind::RepeatedKey:
            said = u"Odkaz uvádí " + Quoted(problem.part) + u" dvakrát a program neví, která hodnota platí";
            break;
        case LinkProblemKind::NumberWithCoefficients:
            said = u"Odkaz uvádí zároveň číslo případu i koeficienty a program neví, co z toho platí";
            break;
        case LinkProblemKind::MissingCoefficient:
            said = problem.part.size() == 1 ? u"Odkaz neuvádí koeficient " + problem.part
                                            : u"Odkaz neuvádí koeficienty " + Names(problem.part);
            break;
        case LinkProblemKind::UnknownFormat:
            said = u"Odkaz uvádí formát " + Quoted(problem.part) + u", který program nezná";
            break;
        case LinkProblemKind::NotWholeNumber:
            said = u"Odkaz uvádí jako číslo případu " + Quoted(problem.part) + u", což není celé číslo";
            break;
        case LinkProblemKind::UnknownNumber:
            said = u"Odkaz uvádí číslo případu " + Quoted(problem.part) + u", které žádný případ neoznačuje";
            break;
    }
    return said + kNotOpened;
}

std::u16string QrTitle() { return u"QR kód s odkazem na tento případ"; }

}  // namespace kvadrat::lab
