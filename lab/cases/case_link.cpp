// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/cases/case_link.h"

#include <algorithm>
#include <utility>

#include "solver/utf.h"

namespace kvadrat::lab {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The raw bytes, for a problem's quote where they cannot be decoded: each
// byte outside printable ASCII as %XX, so that the quote is text.
std::u16string RawText(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::u16string out;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char16_t>(c);
        } else {
            out += u'%';
            out += static_cast<char16_t>(kHex[c >> 4]);
            out += static_cast<char16_t>(kHex[c & 15]);
        }
    }
    return out;
}

// A percent-encoded part as text: none for a % without two hexadecimal
// digits or bytes that are not UTF-8. '+' stays itself: in a fragment it
// is no space.
std::optional<std::u16string> Decoded(std::string_view part) {
    std::string bytes;
    bytes.reserve(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] != '%') {
            bytes += part[i];
            continue;
        }
        if (i + 2 >= part.size()) return std::nullopt;
        const int high = HexDigit(part[i + 1]), low = HexDigit(part[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return Utf8ToUtf16(bytes);
}

std::u16string AsciiLower(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

std::optional<Format> FormatOfName(const std::u16string& name) {
    const std::u16string lower = AsciiLower(name);
    for (const FormatTraits& traits : kFormatTraits) {
        for (const std::string_view known : {traits.name, traits.standard}) {
            if (lower.size() == known.size() &&
                std::equal(known.begin(), known.end(), lower.begin(), [](char k, char16_t c) {
                    return static_cast<char16_t>(static_cast<unsigned char>(k)) == c;
                }))
                return traits.format;
        }
    }
    return std::nullopt;
}

// The case's number as a teacher may type it: digits, perhaps grouped by
// spaces as the number is printed.
std::optional<std::u16string> NumberDigits(const std::u16string& text) {
    std::u16string digits;
    for (const char16_t c : text) {
        if (c >= u'0' && c <= u'9') digits += c;
        else if (c != u' ' && c != u'\u00A0' && c != u'\u202F') return std::nullopt;
    }
    if (digits.empty()) return std::nullopt;
    // Leading zeros name the same number, however many.
    digits.erase(0, std::min(digits.find_first_not_of(u'0'), digits.size() - 1));
    return digits;
}

enum class Key { A, B, C, Format, Number };

std::optional<Key> KeyNamed(const std::u16string& name) {
    const std::u16string lower = AsciiLower(name);
    if (lower == u"a") return Key::A;
    if (lower == u"b") return Key::B;
    if (lower == u"c") return Key::C;
    if (lower == u"format") return Key::Format;
    if (lower == u"pripad" || lower == u"případ") return Key::Number;
    return std::nullopt;
}

LinkProblem Problem(LinkProblemKind kind, std::u16string part) { return {kind, std::move(part)}; }

}  // namespace

LinkReading ReadCaseLink(std::string_view address) {
    if (address.size() > kLongestCaseLink) return Problem(LinkProblemKind::TooLong, {});
    const std::size_t hash = address.find('#');
    if (hash == std::string_view::npos) return std::monostate{};
    const std::string_view fragment = address.substr(hash + 1);

    std::array<std::optional<std::u16string>, 5> values;  // by Key
    std::size_t start = 0;
    while (start <= fragment.size()) {
        std::size_t end = fragment.find('&', start);
        if (end == std::string_view::npos) end = fragment.size();
        const std::string_view part = fragment.substr(start, end - start);
        start = end + 1;
        // "&&" and a trailing "&" say nothing.
        if (part.empty()) continue;
        const std::size_t equals = part.find('=');
        const auto key_text = Decoded(part.substr(0, equals));
        if (!key_text) return Problem(LinkProblemKind::BadEncoding, RawText(part.substr(0, equals)));
        const auto key = KeyNamed(*key_text);
        if (!key || equals == std::string_view::npos) {
            const auto whole = Decoded(part);
            return Problem(LinkProblemKind::UnknownPart, whole ? *whole : RawText(part));
        }
        const auto value = Decoded(part.substr(equals + 1));
        if (!value) return Problem(LinkProblemKind::BadEncoding, RawText(part.substr(equals + 1)));
        auto& slot = values[static_cast<std::size_t>(*key)];
        if (slot) return Problem(LinkProblemKind::RepeatedKey, *key_text);
        slot = *value;
    }

    const auto& number = values[static_cast<std::size_t>(Key::Number)];
    const bool coefficients = values[0] || values[1] || values[2] || values[3];
    if (number && coefficients) return Problem(LinkProblemKind::NumberWithCoefficients, {});
    if (number) {
        const auto digits = NumberDigits(*number);
        if (!digits) return Problem(LinkProblemKind::NotWholeNumber, *number);
        // More digits than the largest number has name no case either.
        if (digits->size() > 16) return Problem(LinkProblemKind::UnknownNumber, *digits);
        std::uint64_t n = 0;
        for (const char16_t c : *digits) n = n * 10 + static_cast<std::uint64_t>(c - u'0');
        auto drawn = DrawNumbered(n);
        if (!drawn) return Problem(LinkProblemKind::UnknownNumber, *digits);
        return NumberedLink{n, std::move(*drawn)};
    }
    if (!coefficients) return std::monostate{};
    std::u16string missing;
    for (std::size_t k = 0; k < 3; ++k) {
        if (values[k]) continue;
        if (!missing.empty()) missing += u", ";
        missing += static_cast<char16_t>(u'a' + k);
    }
    if (!missing.empty()) return Problem(LinkProblemKind::MissingCoefficient, missing);
    TypedLink typed{{*values[0], *values[1], *values[2]}, std::nullopt};
    if (const auto& name = values[static_cast<std::size_t>(Key::Format)]) {
        typed.format = FormatOfName(*name);
        if (!typed.format) return Problem(LinkProblemKind::UnknownFormat, *name);
    }
    return typed;
}

namespace {

void AppendEncoded(std::string& out, std::u16string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char byte : Utf16ToUtf8(text)) {
        const auto c = static_cast<unsigned char>(byte);
        if (Unreserved(c)) {
            out += byte;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

}  // namespace

std::string CaseLinkFragment(const TypedLink& typed) {
    std::string out = "#";
    const char* keys[] = {"a=", "&b=", "&c="};
    for (std::size_t k = 0; k < 3; ++k) {
        out += keys[k];
        AppendEncoded(out, typed.texts[k]);
    }
    if (typed.format) {
        out += "&format=";
        out += Traits(*typed.format).name;
    }
    return out;
}

std::string CaseLinkFragment(std::uint64_t number) { return "#pripad=" + std::to_string(number); }

}  // namespace kvadrat::lab
