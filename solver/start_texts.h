// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the five boxes hold when the window opens. The window puts them
// in at creation and the driver's boxes start with them, so a sequence of
// clicks behaves the same in both. Also the three buttons' captions, which the
// lab names the procedures by.
#pragma once

#include <array>
#include <string_view>

#include "procedures.h"

namespace kvadrat {

inline constexpr std::u16string_view kUnusedRootText = u"NEPOUŽITO";

inline constexpr std::array<std::u16string_view, 5> kStartTexts{u"1", u"2", u"1", kUnusedRootText, kUnusedRootText};

constexpr std::u16string_view StartText(Box box) { return kStartTexts[static_cast<std::size_t>(box)]; }

inline constexpr std::array<std::u16string_view, 3> kButtonCaptions{
    u"Výpočet bez ošetření chyb", u"Výpočet s ošetřením diskriminantu", u"ŘEŠENÍ S KOMPLEXNÍM OŠETŘENÍM CHYB"};

// The caption of the button that runs procedure 1, 2 or 3.
constexpr std::u16string_view ButtonCaption(int procedure) {
    return kButtonCaptions[static_cast<std::size_t>(procedure - 1)];
}

}  // namespace kvadrat
