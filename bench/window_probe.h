// SPDX-License-Identifier: GPL-3.0-or-later
// What the start-up probes report on stdout, for startup_bench to read:
// "frame T" for a window's first painted frame and "tick T" lines for a
// timer, T in CLOCK_MONOTONIC nanoseconds. Both watch through event filters
// and change nothing in what the watched program does.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class QTimer;
class QWidget;

namespace kvadrat::bench {

inline constexpr int kTicks = 200;

enum class ProbeMode { Frame, Ticks };

// The probe's one argument, "frame" or "ticks"; anything else prints the
// usage and gives nothing.
std::optional<ProbeMode> ProbeModeFrom(int argc, char** argv);

// Once the window's first paint event has been handled, a zero-timer runs
// after the repaint that delivered it, so after the backing store has been
// flushed to the X server. It prints the frame line and quits the event loop.
void ReportFirstFrame(QWidget& window);

// Records when each of the timer's next count timer events is delivered
// (before its timeout slots run) and quits the event loop at the last one.
void RecordTicks(QTimer& timer, int count, std::vector<std::int64_t>& ticks);

void PrintTicks(const std::vector<std::int64_t>& ticks);

}  // namespace kvadrat::bench
