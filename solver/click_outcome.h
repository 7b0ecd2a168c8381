// SPDX-License-Identifier: GPL-3.0-or-later
// What a click shows besides the root boxes, decided once for the window and
// the web page: the failure report's text and the code fragment the code
// panel loads. The data files' names live here too.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kvadrat {

// The assignment shown in its panel from the start.
inline constexpr std::string_view kAssignmentFile = "t14_zadani.txt";

// The code fragments of procedures 1, 2 and 3, in that order.
inline constexpr std::array<std::string_view, 3> kFragmentFiles = {"t14_Butt1.txt", "t14_Butt2.txt", "t14_Butt3.txt"};

// The fragment the code panel loads after procedure 1, 2 or 3 ran to its end:
// the procedure's own while the check box is ticked, none otherwise. A click
// that fails loads none; its report ends it.
std::optional<std::string_view> FragmentAfterClick(int procedure, bool show_code);

// The failure report's text: a full stop is added when the message ends in a
// character above the full stop (a letter, a digit, ':' or '?').
std::u16string FailureReportText(std::u16string_view message);

}  // namespace kvadrat
