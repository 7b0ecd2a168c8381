// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace kvadrat {
namespace {

constexpr const char* kHelp =
    "Usage: kvadrat [OPTION]... [QT-OPTION]...\n"
    "Solve a·x² + b·x + c = 0 in a window and see the code behind each way of\n"
    "solving it.\n"
    "\n"
    "      --lab      also open the precision lab beside the window, which\n"
    "                 compares the ways of solving and shows each step of a\n"
    "                 button's computation (Ctrl+L in the window opens it too)\n"
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Qt's own options are passed on to Qt, among them -platform NAME,\n"
    "-display DISPLAY, -geometry GEOMETRY, -style STYLE, -reverse and -session ID.\n"
    "\n"
    "The assignment t14_zadani.txt and the code fragments t14_Butt1.txt,\n"
    "t14_Butt2.txt and t14_Butt3.txt are read from the current directory when it\n"
    "holds t14_zadani.txt; otherwise from the first folder DIR/kvadrat that holds\n"
    "it, DIR being $XDG_DATA_HOME (default ~/.local/share), then each folder of\n"
    "$XDG_DATA_DIRS (default /usr/local/share:/usr/share). When none holds it,\n"
    "the missing file is reported in the current directory.\n"
    "\n"
    "Exit status:\n"
    "  0   the window was closed, also on SIGTERM\n"
    "  1   no display, or a failure outside every guard\n"
    "  64  a bad command line\n";

// Qt's options that take the next argument as their value, and those that
// take none. Qt reads them with one dash or two.
constexpr std::array<std::string_view, 13> kQtOptionsWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "name"};
constexpr std::array<std::string_view, 6> kQtFlags = {"reverse", "widgetcount", "nograb",
                                                      "dograb",  "testability", "sync"};
// Qt's options written as -name=value.
constexpr std::array<std::string_view, 3> kQtOptionsWithEquals = {"style=", "stylesheet=", "qmljsdebugger="};

bool Contains(const auto& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

CommandLineVerdict Usage(const std::string& why) {
    return {CommandLineVerdict::UsageError, "kvadrat: " + why + " (see 'kvadrat --help')\n", kUsageExitCode};
}

}  // namespace

CommandLineVerdict ReadCommandLine(int argc, const char* const* argv) {
    bool platform_named = Set("QT_QPA_PLATFORM");
    bool lab = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return {CommandLineVerdict::Help, kHelp, 0};
        if (arg == "--version") return {CommandLineVerdict::Version, "kvadrat " KVADRAT_VERSION "\n", 0};
        if (arg == "--") {
            if (i + 1 < argc) return Usage("unexpected argument '" + std::string(argv[i + 1]) + "'");
            break;
        }
        if (arg == "--lab") {
            lab = true;
            continue;
        }
        if (arg.size() < 2 || arg[0] != '-') return Usage("unexpected argument '" + std::string(arg) + "'");
        const std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
        if (Contains(kQtOptionsWithValue, name)) {
            if (i + 1 == argc) return Usage("option '" + std::string(arg) + "' requires an argument");
            if (name == "platform") platform_named = true;
            ++i;
        } else if (!Contains(kQtFlags, name) &&
                   std::none_of(kQtOptionsWithEquals.begin(), kQtOptionsWithEquals.end(),
                                [&](std::string_view prefix) { return name.starts_with(prefix); })) {
            return Usage("unknown option '" + std::string(arg) + "'");
        }
    }
    if (!platform_named && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY"))
        return {CommandLineVerdict::NoDisplay,
                "kvadrat: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", 1};
    CommandLineVerdict start;
    start.lab = lab;
    return start;
}

}  // namespace kvadrat
