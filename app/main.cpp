// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <exception>

#include "app/application.h"
#include "app/command_line.h"

int main(int argc, char** argv) {
    const kvadrat::CommandLineVerdict verdict = kvadrat::ReadCommandLine(argc, argv);
    if (verdict.kind == kvadrat::CommandLineVerdict::Help || verdict.kind == kvadrat::CommandLineVerdict::Version) {
        std::fputs(verdict.text.c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (verdict.kind != kvadrat::CommandLineVerdict::Start) {
        std::fputs(verdict.text.c_str(), stderr);
        return verdict.exit_code;
    }
    try {
        return kvadrat::Run(argc, argv, {}, {.lab = verdict.lab});
    } catch (const std::exception& e) {
        // Before the application exists there is no box to show.
        std::fprintf(stderr, "kvadrat: %s\n", e.what());
        return 1;
    }
}
