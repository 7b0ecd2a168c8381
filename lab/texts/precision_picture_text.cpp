// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/texts/precision_picture_text.h"

#include <cstddef>

#include "lab/texts/lab_text.h"

namespace kvadrat::lab {
namespace {

// "A, B a C", as MethodCaptions joins the plot's names.
std::u16string Listed(const std::vector<std::u16string>& entries) {
    std::u16string out;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k > 0) out += k + 1 == entries.size() ? u" a " : u", ";
        out += entries[k];
    }
    return out;
}

}  // namespace

std::u16string PrecisionTitle() { return u"Správné číslice horšího kořene podle počtu bitů přesnosti"; }
std::u16string PrecisionDigitsAxis() { return u"platné číslice"; }
std::u16string PrecisionBitsAxis() { return u"bity přesnosti"; }
std::u16string PrecisionCeilingLegend() { return u"co formát pojme"; }

std::u16string PrecisionFormatLabel(Format format) {
    const FormatTraits& traits = Traits(format);
    return Ascii(traits.standard) + u" (" + Ascii(std::to_string(traits.precision)) + u")";
}

std::u16string PrecisionIntro() {
    return u"Pro každý formát, vodorovně podle počtu jeho bitů přesnosti, ukazuje obrázek, kolik platných číslic "
           u"horšího kořene má každý vzorec správně.";
}

std::u16string PrecisionEntry(Format format, std::optional<int> digits, FailureClass failure) {
    const std::u16string name = Ascii(Traits(format).standard);
    if (failure != FailureClass::None) return name + u" selhání " + Ascii(FailureClassName(failure));
    if (!digits) return name + u" nic k měření";
    return name + u" " + Ascii(std::to_string(*digits));
}

std::u16string PrecisionFormulaSentence(Method method, const std::vector<std::u16string>& entries) {
    return MethodCaption(method) + u": " + Listed(entries) + u".";
}

std::u16string PrecisionCeilingSentence(const std::vector<std::u16string>& entries) {
    return u"Čárkovaně, kolik číslic formát pojme: " + Listed(entries) + u".";
}

}  // namespace kvadrat::lab
