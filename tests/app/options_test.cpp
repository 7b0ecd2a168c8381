// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's command line, run as a separate process: its own
// options need no display, Qt's pass on to Qt, and without any display it
// says so in one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_run.h"

namespace {

using kvadrat::testing::ProcessOptions;
using kvadrat::testing::RunProcess;

// No display of any kind, unless the case names one.
ProcessOptions WithoutDisplay() {
    ProcessOptions options;
    options.environment = {{"DISPLAY", std::nullopt},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"QT_QPA_PLATFORM", std::nullopt},
                           {"LC_ALL", "C.UTF-8"}};
    options.working_directory = KVADRAT_DATA_DIR;
    return options;
}

TEST(Options, AnsweredWithoutADisplay) {
    const std::string no_display =
        "kvadrat: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string out;  // contained in stdout
        std::string err;  // all of stderr
    } cases[] = {
        {{"--version"}, 0, "kvadrat " KVADRAT_VERSION "\n", ""},
        {{"--help"}, 0, "Usage: kvadrat [OPTION]...", ""},
        {{"-h"}, 0, "  64  a bad command line\n", ""},
        {{"--lab", "--help"}, 0, "\n      --lab      also open the precision lab beside the window", ""},
        {{"-platform", "offscreen", "--version"}, 0, "kvadrat " KVADRAT_VERSION "\n", ""},
        {{"--x"}, 64, "", "kvadrat: unknown option '--x' (see 'kvadrat --help')\n"},
        {{"-x", "--help"}, 64, "", "kvadrat: unknown option '-x' (see 'kvadrat --help')\n"},
        {{"-platform"}, 64, "", "kvadrat: option '-platform' requires an argument (see 'kvadrat --help')\n"},
        {{"file.txt"}, 64, "", "kvadrat: unexpected argument 'file.txt' (see 'kvadrat --help')\n"},
        {{"--", "--help"}, 64, "", "kvadrat: unexpected argument '--help' (see 'kvadrat --help')\n"},
        {{}, 1, "", no_display},
        {{"-style", "fusion", "-reverse"}, 1, "", no_display},
        {{"--lab"}, 1, "", no_display},
        {{"--lab=yes"}, 64, "", "kvadrat: unknown option '--lab=yes' (see 'kvadrat --help')\n"},
        {{"-lab"}, 64, "", "kvadrat: unknown option '-lab' (see 'kvadrat --help')\n"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& argument : c.arguments) shown += argument + ' ';
        SCOPED_TRACE(shown);
        const auto run = RunProcess(KVADRAT_PROGRAM, c.arguments, WithoutDisplay());
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        EXPECT_EQ(run.err, c.err);
    }
    // An empty DISPLAY is no display either.
    ProcessOptions empty = WithoutDisplay();
    empty.environment["DISPLAY"] = "";
    const auto run = RunProcess(KVADRAT_PROGRAM, {}, empty);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, no_display);
}

// A platform named on the command line or by QT_QPA_PLATFORM is Qt's to
// open; the window then runs until SIGTERM, which ends it with 0.
TEST(Options, QtOptionsPassOnToQt) {
    const struct {
        std::vector<std::string> arguments;
        const char* platform;
    } cases[] = {
        {{"-platform", "offscreen"}, nullptr},
        {{"--platform", "offscreen", "-reverse", "-style", "fusion"}, nullptr},
        {{"-qwindowtitle", "x", "-stylesheet=x.qss"}, "offscreen"},
        // The lab beside the window ends with it.
        {{"--lab", "-platform", "offscreen"}, nullptr},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& argument : c.arguments) shown += argument + ' ';
        SCOPED_TRACE(shown);
        ProcessOptions options = WithoutDisplay();
        if (c.platform) options.environment["QT_QPA_PLATFORM"] = c.platform;
        options.sigterm_after_ms = 1500;
        const auto run = RunProcess(KVADRAT_PROGRAM, c.arguments, options);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("kvadrat:"), std::string::npos) << run.err;
    }
}

}  // namespace
