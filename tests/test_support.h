// Helpers shared by the core's tests: bit-exact extended values and readable
// UTF-16 in failure output.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <locale.h>
#include <string>
#include <string_view>

#include "solver/extended.h"
#include "solver/utf.h"

namespace kvadrat::testing {

inline std::string Show(std::u16string_view text) { return "\"" + Utf16ToUtf8(text) + "\""; }

// Bit-exact comparison: the sign of zero and every significand bit count.
#define EXPECT_SAME_EXTENDED(actual, expected) EXPECT_EQ(::kvadrat::ToH80(actual), ::kvadrat::ToH80(expected))

// glibc's strtold is correctly rounding; the C locale keeps it independent of
// whatever locale the process is in.
inline long double ReferenceStrtold(const std::string& text) {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtold_l(text.c_str(), nullptr, c_locale);
}

}  // namespace kvadrat::testing
