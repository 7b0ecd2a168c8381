// SPDX-License-Identifier: GPL-3.0-or-later
// iconv for the WebAssembly build: UTF-8, UTF-16LE and ASCII only, which is
// all the core converts between there (the browser has no other locale).
// Linked ahead of the C library, it keeps musl's tables of legacy character
// sets, over 100 KB, out of the page. Strict as glibc's: overlong forms,
// encoded surrogates, values beyond U+10FFFF and lone surrogates are EILSEQ,
// a sequence cut off at the end EINVAL, a full output E2BIG.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

enum Charset : std::uintptr_t { kUnknown, kUtf8, kUtf16Le, kAscii };

Charset Named(const char* name) {
    if (std::strcmp(name, "UTF-8") == 0 || std::strcmp(name, "UTF8") == 0 || std::strcmp(name, "utf-8") == 0)
        return kUtf8;
    if (std::strcmp(name, "UTF-16LE") == 0) return kUtf16Le;
    if (std::strcmp(name, "ASCII") == 0 || std::strcmp(name, "ANSI_X3.4-1968") == 0 ||
        std::strcmp(name, "US-ASCII") == 0)
        return kAscii;
    return kUnknown;
}

// Reads one code point; 0 bytes used with errno set when there is none.
std::size_t Read(Charset from, const unsigned char* in, std::size_t left, char32_t& c) {
    switch (from) {
    case kAscii:
        if (in[0] >= 0x80) break;
        c = in[0];
        return 1;
    case kUtf8: {
        const unsigned char b = in[0];
        std::size_t n;
        char32_t min;
        if (b < 0x80) {
            c = b;
            return 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            n = 2, min = 0x80, c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3, min = 0x800, c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4, min = 0x10000, c = b & 0x07;
        } else {
            break;
        }
        for (std::size_t i = 1; i < n; ++i) {
            if (i == left) {
                errno = EINVAL;
                return 0;
            }
            if ((in[i] & 0xC0) != 0x80) {
                errno = EILSEQ;
                return 0;
            }
            c = (c << 6) | (in[i] & 0x3F);
            // Whether the sequence can still be valid is known by its second byte.
            if (i == 1 && n > 2) {
                const char32_t top = c << (6 * (n - 2));
                if (top < min || top > 0x10FFFF || (top >= 0xD800 && top <= 0xDFFF)) {
                    errno = EILSEQ;
                    return 0;
                }
            }
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) break;
        return n;
    }
    case kUtf16Le: {
        if (left < 2) {
            errno = EINVAL;
            return 0;
        }
        const char32_t u = in[0] | (in[1] << 8);
        if (u >= 0xDC00 && u <= 0xDFFF) break;
        if (u < 0xD800 || u > 0xDBFF) {
            c = u;
            return 2;
        }
        if (left < 4) {
            errno = EINVAL;
            return 0;
        }
        const char32_t low = in[2] | (in[3] << 8);
        if (low < 0xDC00 || low > 0xDFFF) break;
        c = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        return 4;
    }
    case kUnknown:
        break;
    }
    errno = EILSEQ;
    return 0;
}

// Writes one code point; 0 bytes when it does not fit (E2BIG) or cannot be
// written in the set (EILSEQ).
std::size_t Write(Charset to, char32_t c, unsigned char* out, std::size_t left) {
    unsigned char bytes[4];
    std::size_t n = 0;
    switch (to) {
    case kAscii:
        if (c >= 0x80) {
            errno = EILSEQ;
            return 0;
        }
        bytes[n++] = static_cast<unsigned char>(c);
        break;
    case kUtf8:
        if (c < 0x80) {
            bytes[n++] = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            bytes[n++] = static_cast<unsigned char>(0xC0 | (c >> 6));
            bytes[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes[n++] = static_cast<unsigned char>(0xE0 | (c >> 12));
            bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            bytes[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            bytes[n++] = static_cast<unsigned char>(0xF0 | (c >> 18));
            bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            bytes[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
        break;
    case kUtf16Le:
        if (c >= 0x10000) {
            const char32_t high = 0xD800 + ((c - 0x10000) >> 10), low = 0xDC00 + ((c - 0x10000) & 0x3FF);
            bytes[n++] = static_cast<unsigned char>(high & 0xFF);
            bytes[n++] = static_cast<unsigned char>(high >> 8);
            bytes[n++] = static_cast<unsigned char>(low & 0xFF);
            bytes[n++] = static_cast<unsigned char>(low >> 8);
        } else {
            bytes[n++] = static_cast<unsigned char>(c & 0xFF);
            bytes[n++] = static_cast<unsigned char>(c >> 8);
        }
        break;
    case kUnknown:
        errno = EILSEQ;
        return 0;
    }
    if (n > left) {
        errno = E2BIG;
        return 0;
    }
    std::memcpy(out, bytes, n);
    return n;
}

}  // namespace

extern "C" {

iconv_t iconv_open(const char* to, const char* from) {
    const Charset t = Named(to), f = Named(from);
    if (t == kUnknown || f == kUnknown) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    // The two sets packed into the handle: no state to allocate.
    return reinterpret_cast<iconv_t>(static_cast<std::uintptr_t>(t << 4 | f));
}

size_t iconv(iconv_t cd, char** __restrict in, size_t* __restrict in_left, char** __restrict out,
             size_t* __restrict out_left) {
    if (in == nullptr || *in == nullptr) return 0;  // a reset: these sets keep no state
    const auto handle = reinterpret_cast<std::uintptr_t>(cd);
    const auto to = static_cast<Charset>(handle >> 4), from = static_cast<Charset>(handle & 0xF);
    while (*in_left > 0) {
        char32_t c = 0;
        const std::size_t used = Read(from, reinterpret_cast<const unsigned char*>(*in), *in_left, c);
        if (used == 0) return static_cast<size_t>(-1);
        const std::size_t made = Write(to, c, reinterpret_cast<unsigned char*>(*out), *out_left);
        if (made == 0) return static_cast<size_t>(-1);
        *in += used;
        *in_left -= used;
        *out += made;
        *out_left -= made;
    }
    return 0;
}

int iconv_close(iconv_t) { return 0; }

}
