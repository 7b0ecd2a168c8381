// SPDX-License-Identifier: GPL-3.0-or-later
#include "format_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

#include "utf.h"

namespace kvadrat {

TFormatSettings CurrentFormatSettings;

namespace {

// The LC_NUMERIC separator of the locale newlocale finds under name; "" makes
// newlocale take it from the environment.
char16_t LocaleSeparator(const char* name) {
    std::optional<std::u16string> reported;
    if (locale_t numeric = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr))) {
        const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
#ifdef __GLIBC__
        const char* charset = nl_langinfo_l(_NL_NUMERIC_CODESET, numeric);
#else
        const char* charset = nl_langinfo_l(CODESET, numeric);
#endif
        if (radix != nullptr && charset != nullptr) reported = DecodeToUtf16(radix, charset);
        freelocale(numeric);
    }
    return LocaleDecimalSeparator(reported);
}

}  // namespace

char16_t LocaleDecimalSeparator(const std::optional<std::u16string>& reported) {
    return reported && reported->size() == 1 ? (*reported)[0] : u'.';
}

void ReadLocaleFormatSettings() { CurrentFormatSettings.DecimalSeparator = LocaleSeparator(""); }

void ReadLocaleFormatSettingsFrom(std::string_view numericLocaleName) {
    // "" would mean the environment here, and a NUL would cut the name short.
    const bool usable = !numericLocaleName.empty() && numericLocaleName.find('\0') == std::string_view::npos;
    CurrentFormatSettings.DecimalSeparator = usable ? LocaleSeparator(std::string(numericLocaleName).c_str()) : u'.';
}

}  // namespace kvadrat
