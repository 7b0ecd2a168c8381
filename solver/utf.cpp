// SPDX-License-Identifier: GPL-3.0-or-later
#include "utf.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <iconv.h>
#endif

namespace kvadrat {
namespace {

// Code set names compared as iconv compares them: without regard to case.
bool SameName(const char* name, std::string_view wanted) {
    if (std::strlen(name) != wanted.size()) return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
        if (c != wanted[i]) return false;
    }
    return true;
}

bool IsUtf8Name(const char* name) { return SameName(name, "UTF-8") || SameName(name, "UTF8"); }

// glibc calls the C locale's code set ANSI_X3.4-1968, musl ASCII.
bool IsAsciiName(const char* name) {
    return SameName(name, "ASCII") || SameName(name, "ANSI_X3.4-1968") || SameName(name, "US-ASCII");
}

// Strict UTF-8: an overlong form, an encoded surrogate, a value beyond
// U+10FFFF, a stray continuation byte or a sequence cut short is no text.
std::optional<std::u16string> DecodeUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        std::size_t length;
        char32_t c;
        // The second byte's range rules out overlong forms, surrogates and
        // values past U+10FFFF before the rest is read.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, c = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, c = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return std::nullopt;
        }
        if (text.size() - i < length) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if (k == 1 ? next < low || next > high : (next & 0xC0) != 0x80) return std::nullopt;
            c = c << 6 | (next & 0x3F);
        }
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        i += length;
    }
    return out;
}

std::optional<std::u16string> DecodeAscii(std::string_view text) {
    std::u16string out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) return std::nullopt;
        out[i] = c;
    }
    return out;
}

#ifndef __EMSCRIPTEN__
// The locale's own code set (a numeric locale in ISO-8859-2, say) and
// windows-1250 panel files. Rare, so each conversion opens its own descriptor.
std::optional<std::u16string> DecodeWithIconv(std::string_view text, const char* charset) {
    // char16_t in memory, in the machine's byte order.
    constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
    const iconv_t cd = iconv_open(kUtf16, charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::u16string out(text.size() + 8, u'\0');
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    size_t written = 0;
    bool ok = true;
    for (;;) {
        char* dst = reinterpret_cast<char*>(out.data() + written);
        size_t dst_left = (out.size() - written) * sizeof(char16_t);
        const size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
        written = out.size() - dst_left / sizeof(char16_t);
        if (rc != static_cast<size_t>(-1)) break;
        if (errno != E2BIG) {
            ok = false;
            break;
        }
        out.resize(out.size() * 2);
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(written);
    return out;
}
#endif

}  // namespace

std::optional<std::u16string> DecodeToUtf16(std::string_view text, const char* charset) {
    if (text.empty()) return std::u16string();
    if (IsUtf8Name(charset)) return DecodeUtf8(text);
    if (IsAsciiName(charset)) return DecodeAscii(text);
#ifdef __EMSCRIPTEN__
    // The browser has no locale in another code set and the page reads no
    // panel files; musl's iconv would bring its 100 KB of tables along.
    return std::nullopt;
#else
    return DecodeWithIconv(text, charset);
#endif
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            const bool paired = c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            if (paired) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            } else {
                c = 0xFFFD;  // a lone surrogate, which UTF-8 cannot carry
            }
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace kvadrat
