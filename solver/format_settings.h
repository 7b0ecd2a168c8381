// SPDX-License-Identifier: GPL-3.0-or-later
// The number format the conversions follow, and the one process-wide copy of
// it that the procedures pass along.
#pragma once

#include <string_view>

namespace kvadrat {

struct TFormatSettings {
    char16_t DecimalSeparator = u'.';
};

// The one process-wide format, passed to every locale-dependent conversion.
extern TFormatSettings CurrentFormatSettings;

// Fills CurrentFormatSettings from the LC_NUMERIC locale that the environment
// names (LC_ALL, LC_NUMERIC, LANG). A separator that is not exactly one UTF-16
// unit, or a locale that cannot be loaded, gives '.'.
void ReadLocaleFormatSettings();

// The same from a locale named by the caller, e.g. the system's LC_NUMERIC
// after a change; the environment is not consulted. An empty name gives '.'.
void ReadLocaleFormatSettingsFrom(std::string_view numericLocaleName);

}  // namespace kvadrat
