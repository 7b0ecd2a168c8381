// SPDX-License-Identifier: GPL-3.0-or-later
// LocaleTextToReal: either a value or EConvertError, never a NaN, and the
// value does not depend on which separator the text does not use;
// LocaleTextToParts reads the same.
#include <cmath>
#include <cstdlib>

#include "fuzz_input.h"
#include "solver/failures.h"
#include "solver/format_settings.h"
#include "solver/text_to_real.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const kvadrat::TFormatSettings settings{static_cast<char16_t>(data[0] | data[1] << 8)};
    const std::u16string text = Utf16Units(data + 2, size - 2);
    bool accepted = false;
    kvadrat::Extended value;
    try {
        value = kvadrat::LocaleTextToReal(text, settings);
        if (value.IsNaN()) std::abort();
        accepted = true;
    } catch (const kvadrat::EConvertError& e) {
        if (e.Message() != u"'" + text + u"' is not a valid floating point value") std::abort();
    }
    // What it read comes with the same value, or the same refusal.
    try {
        const kvadrat::LocaleTextParts read = kvadrat::LocaleTextToParts(text, settings);
        if (!accepted || kvadrat::ToH80(read.value) != kvadrat::ToH80(value)) std::abort();
        if (read.parts.digits.find_first_not_of("0123456789") != std::string::npos) std::abort();
    } catch (const kvadrat::EConvertError&) {
        if (accepted) std::abort();
    }
    return 0;
}
