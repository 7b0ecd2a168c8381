// SPDX-License-Identifier: GPL-3.0-or-later
// The number format the conversions follow, and the one process-wide copy of
// it that the procedures pass along.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvadrat {

struct TFormatSettings {
    char16_t DecimalSeparator = u'.';
};

// The one process-wide format, passed to every locale-dependent conversion.
extern TFormatSettings CurrentFormatSettings;

// CurrentFormatSettings set for a scope, as a procedure reads them, and put
// back as they were after it.
class FormatSettingsInstalled {
public:
    explicit FormatSettingsInstalled(const TFormatSettings& settings) : saved_(CurrentFormatSettings) {
        CurrentFormatSettings = settings;
    }
    ~FormatSettingsInstalled() { CurrentFormatSettings = saved_; }
    FormatSettingsInstalled(const FormatSettingsInstalled&) = delete;
    FormatSettingsInstalled& operator=(const FormatSettingsInstalled&) = delete;

private:
    TFormatSettings saved_;
};

// The separator a locale reports, as the program takes it: exactly one UTF-16
// unit as it is; none (a locale that cannot be loaded or read), an empty text
// or a longer one gives '.'. The window's locale and the browser's language
// both go through here.
char16_t LocaleDecimalSeparator(const std::optional<std::u16string>& reported);

// Fills CurrentFormatSettings from the LC_NUMERIC locale that the environment
// names (LC_ALL, LC_NUMERIC, LANG), by LocaleDecimalSeparator.
void ReadLocaleFormatSettings();

// The same from a locale named by the caller, e.g. the system's LC_NUMERIC
// after a change; the environment is not consulted. An empty name gives '.'.
void ReadLocaleFormatSettingsFrom(std::string_view numericLocaleName);

}  // namespace kvadrat
