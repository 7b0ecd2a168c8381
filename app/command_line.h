// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's own options, read before Qt starts so that --help,
// --version and a bad command line need no display. Qt's options pass on.
#pragma once

#include <string>

namespace kvadrat {

struct CommandLineVerdict {
    enum Kind { Start, Help, Version, UsageError, NoDisplay } kind = Start;
    std::string text;  // what to print: stdout for Help and Version, stderr otherwise
    int exit_code = 0;
    bool lab = false;  // --lab, for Start
};

inline constexpr int kUsageExitCode = 64;  // EX_USAGE

// Reads argv left to right: the first of --help, --version or a bad argument
// decides. Otherwise, without DISPLAY or WAYLAND_DISPLAY, and with no
// platform named by QT_QPA_PLATFORM or -platform, there is no display.
CommandLineVerdict ReadCommandLine(int argc, const char* const* argv);

}  // namespace kvadrat
