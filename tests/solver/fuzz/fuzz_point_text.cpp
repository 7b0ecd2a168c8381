// SPDX-License-Identifier: GPL-3.0-or-later
// PointTextToReal: a value and a position within the text (or just past it),
// or EOverflow; never a NaN.
#include <cmath>
#include <cstdlib>

#include "fuzz_input.h"
#include "solver/failures.h"
#include "solver/text_to_real.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = Utf16Units(data, size);
    try {
        const kvadrat::PointTextResult result = kvadrat::PointTextToReal(text);
        if (result.value.IsNaN()) std::abort();
        if (result.position < 0 || static_cast<std::size_t>(result.position) > text.size() + 1) std::abort();
    } catch (const kvadrat::EOverflow&) {}
    return 0;
}
