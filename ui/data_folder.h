// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window reads its four text files from, decided once at start.
#pragma once

#include <string>

#include "solver/click_outcome.h"

namespace kvadrat {

// A folder is the program's when it holds kAssignmentFile.

// The current directory when it holds the assignment: a teacher's own
// assignment in the folder the program is started from wins. Otherwise the
// first "kvadrat" folder of the XDG data directories that holds it:
// $XDG_DATA_HOME (default ~/.local/share), then each of $XDG_DATA_DIRS
// (default /usr/local/share:/usr/share). When none does, the current
// directory again, so that the missing file is reported there.
// Returns "" for the current directory (the names stay relative, and the
// messages name the current directory as before), else the folder with a
// trailing '/'. Relative entries are ignored, as XDG asks.
std::string FindDataFolder();

}  // namespace kvadrat
