// SPDX-License-Identifier: GPL-3.0-or-later
// Text encodings at the edges of the program (command line, JSON, locale
// data, messages). Inside, texts are UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvadrat {

// Bytes in the named character set (an iconv name) to UTF-16. Invalid or
// incomplete input, or an unknown character set, gives nullopt.
std::optional<std::u16string> DecodeToUtf16(std::string_view bytes, const char* charset);

inline std::optional<std::u16string> Utf8ToUtf16(std::string_view text) { return DecodeToUtf16(text, "UTF-8"); }

// A lone surrogate, which UTF-8 cannot carry, becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace kvadrat
