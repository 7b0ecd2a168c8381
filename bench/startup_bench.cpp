// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the window program against two baselines: a bare Qt window of
// the same size, and the floor, a plain Qt window with the same sixteen
// controls, texts and fonts and nothing else. Each probe is spawned many
// times, in turn, under the X server that DISPLAY names; the time is wall
// time from the spawn to the probe's first painted frame, the memory the
// child's peak resident set (wait4). Then Timer1's 200 ticks are timed beside
// a bare timer's. The closing lines give the window program as ratios of each
// baseline, as kvadrat_bench does.
//
//   tests/x11/run-under-xvfb build/bench/kvadrat_startup_bench [--runs=N] [--data=DIR] [--no-ticks]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/monotonic.h"

extern char** environ;

namespace {

constexpr int kChildTimeoutMs = 60'000;

struct Outcome {
    double startup_s = 0;  // spawn to first frame, frame mode only
    double peak_mib = 0;
    std::vector<std::int64_t> ticks;
};

// Runs program with mode in dir and reads what it reports.
Outcome Spawn(const char* program, const char* mode, const std::string& dir) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    char* args[] = {const_cast<char*>(program), const_cast<char*>(mode), nullptr};
    pid_t child = 0;
    const std::int64_t spawned = kvadrat::bench::MonotonicNs();
    const int failed = posix_spawn(&child, program, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed != 0) {
        close(out[0]);
        throw std::runtime_error(std::string("cannot start ") + program);
    }

    std::string text;
    char buffer[4096];
    for (pollfd wait_for{out[0], POLLIN, 0};;) {
        if (poll(&wait_for, 1, kChildTimeoutMs) <= 0) {
            kill(child, SIGKILL);  // stuck: it is reaped below and reported as failed
            break;
        }
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(program) + " " + mode + " did not exit cleanly");

    Outcome outcome;
    outcome.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
    std::istringstream lines(text);
    std::string word;
    long long at = 0;
    bool framed = false;
    while (lines >> word >> at) {
        if (word == "frame") {
            outcome.startup_s = static_cast<double>(at - spawned) / 1e9;
            framed = true;
        } else if (word == "tick") {
            outcome.ticks.push_back(at);
        }
    }
    if (std::string_view(mode) == "frame" && !framed)
        throw std::runtime_error(std::string(program) + " reported no frame");
    return outcome;
}

// The nearest-rank percentile, p in 0…100.
double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Startups {
    std::vector<double> seconds, mib;
    void Add(const Outcome& outcome) {
        seconds.push_back(outcome.startup_s);
        mib.push_back(outcome.peak_mib);
    }
};

void PrintTicks(const char* label, const char* program, const std::string& dir) {
    const std::vector<std::int64_t> ticks = Spawn(program, "ticks", dir).ticks;
    if (ticks.size() < 2) throw std::runtime_error(std::string(program) + " reported too few ticks");
    std::vector<double> periods_ms;
    for (std::size_t i = 1; i < ticks.size(); ++i)
        periods_ms.push_back(static_cast<double>(ticks[i] - ticks[i - 1]) / 1e6);
    std::printf(
        "%s: median period %.3f ms, 5th percentile %.3f ms, 95th percentile %.3f ms, max %.3f ms "
        "(%zu intervals; aim: median 100 ± 1, 95th ≤ 102)\n",
        label, Median(periods_ms), Percentile(periods_ms, 5), Percentile(periods_ms, 95),
        *std::max_element(periods_ms.begin(), periods_ms.end()), periods_ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    std::string dir = KVADRAT_DATA_DIR;
    bool ticks = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--runs=")) {
            runs = std::atoi(argv[i] + 7);
        } else if (arg.starts_with("--data=")) {
            dir = argv[i] + 7;
        } else if (arg == "--no-ticks") {
            ticks = false;
        } else {
            std::fprintf(stderr, "usage: %s [--runs=N] [--data=DIR] [--no-ticks]\n", argv[0]);
            return 2;
        }
    }
    if (runs < 1 || std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "%s: needs --runs >= 1 and an X server: run it under tests/x11/run-under-xvfb\n", argv[0]);
        return 2;
    }

    try {
        // One warm-up each fills the page cache and the X server's font cache.
        Spawn(KVADRAT_PROBE, "frame", dir);
        Spawn(BARE_PROBE, "frame", dir);
        Spawn(PLAIN_PROBE, "frame", dir);
        Startups kvadrat, bare, plain;
        for (int i = 0; i < runs; ++i) {
            kvadrat.Add(Spawn(KVADRAT_PROBE, "frame", dir));
            bare.Add(Spawn(BARE_PROBE, "frame", dir));
            plain.Add(Spawn(PLAIN_PROBE, "frame", dir));
        }
        std::printf("kvadrat start-up: median %.4f s, peak RSS median %.1f MiB (%d runs)\n", Median(kvadrat.seconds),
                    Median(kvadrat.mib), runs);
        std::printf("bare window start-up: median %.4f s, peak RSS median %.1f MiB (%d runs)\n", Median(bare.seconds),
                    Median(bare.mib), runs);
        std::printf("plain window of the design start-up: median %.4f s, peak RSS median %.1f MiB (%d runs)\n",
                    Median(plain.seconds), Median(plain.mib), runs);
        if (ticks) {
            PrintTicks("kvadrat Timer1", KVADRAT_PROBE, dir);
            PrintTicks("bare QTimer", BARE_PROBE, dir);
        }
        std::printf("ratio kvadrat / bare start-up = %.2f (aim ≤ 1.15)\n",
                    Median(kvadrat.seconds) / Median(bare.seconds));
        std::printf("ratio kvadrat / bare peak RSS = %.2f (aim ≤ 1.15)\n", Median(kvadrat.mib) / Median(bare.mib));
        std::printf("ratio kvadrat / plain start-up = %.3f (aim ≤ 1.05)\n",
                    Median(kvadrat.seconds) / Median(plain.seconds));
        std::printf("ratio kvadrat / plain peak RSS = %.3f (aim ≤ 1.05)\n", Median(kvadrat.mib) / Median(plain.mib));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
