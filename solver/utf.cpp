// SPDX-License-Identifier: GPL-3.0-or-later
#include "utf.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace kvadrat {
namespace {

// char16_t in memory, in the machine's byte order.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Opening a descriptor costs far more than a short conversion, and every
// failure message passes through here; each thread keeps the descriptors it
// has opened, reset to the initial state before each use.
iconv_t Descriptor(const char* to, const char* from) {
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<Iconv>> open;
    auto& slot = open[{to, from}];
    if (!slot) slot = std::make_unique<Iconv>(to, from);
    if (!slot->ok()) return reinterpret_cast<iconv_t>(-1);
    iconv(slot->get(), nullptr, nullptr, nullptr, nullptr);
    return slot->get();
}

}  // namespace

std::optional<std::u16string> DecodeToUtf16(std::string_view text, const char* charset) {
    std::u16string out;
    if (text.empty()) return out;
    const iconv_t cd = Descriptor(kUtf16, charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    out.resize(text.size() + 8);
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    size_t written = 0;
    for (;;) {
        char* dst = reinterpret_cast<char*>(out.data() + written);
        size_t dst_left = (out.size() - written) * sizeof(char16_t);
        const size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
        written = out.size() - dst_left / sizeof(char16_t);
        if (rc != static_cast<size_t>(-1)) break;
        if (errno != E2BIG) return std::nullopt;
        out.resize(out.size() * 2);
    }
    out.resize(written);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    if (text.empty()) return out;
    const iconv_t cd = Descriptor("UTF-8", kUtf16);
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    out.resize(text.size() * 3);  // a UTF-16 unit never takes more than 3 bytes
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t in_left = text.size() * sizeof(char16_t);
    char* dst = out.data();
    size_t dst_left = out.size();
    while (in_left > 0) {
        if (iconv(cd, &in, &in_left, &dst, &dst_left) != static_cast<size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) break;
        // A lone surrogate: write the replacement character and go on.
        std::memcpy(dst, "\xEF\xBF\xBD", 3);
        dst += 3;
        dst_left -= 3;
        in += sizeof(char16_t);
        in_left -= sizeof(char16_t);
    }
    out.resize(out.size() - dst_left);
    return out;
}

}  // namespace kvadrat
