// SPDX-License-Identifier: GPL-3.0-or-later
// The window's texts are UTF-16 on both sides; these only change the type.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kvadrat {

inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The design's names and font families are ASCII.
inline QString ToQString(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

inline std::u16string ToU16String(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

}  // namespace kvadrat
