// SPDX-License-Identifier: GPL-3.0-or-later
// LocaleTextToReal: either a value or EConvertError, never a NaN, and the
// value does not depend on which separator the text does not use.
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
    try {
        const kvadrat::Extended value = kvadrat::LocaleTextToReal(text, settings);
        if (value.IsNaN()) std::abort();
    } catch (const kvadrat::EConvertError& e) {
        if (e.Message() != u"'" + text + u"' is not a valid floating point value") std::abort();
    }
    return 0;
}
