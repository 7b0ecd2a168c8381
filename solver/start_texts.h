// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the five boxes hold when the window opens. The window puts them
// in at creation and the driver's boxes start with them, so a sequence of
// clicks behaves the same in both.
#pragma once

#include <array>
#include <string_view>

#include "procedures.h"

namespace kvadrat {

inline constexpr std::u16string_view kUnusedRootText = u"NEPOUŽITO";

inline constexpr std::array<std::u16string_view, 5> kStartTexts{u"1", u"2", u"1", kUnusedRootText, kUnusedRootText};

constexpr std::u16string_view StartText(Box box) { return kStartTexts[static_cast<std::size_t>(box)]; }

}  // namespace kvadrat
