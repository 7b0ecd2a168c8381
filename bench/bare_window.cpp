// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline: a bare Qt window of the window program's size, and a bare
// timer of Timer1's kind.
//
//   bare_window_probe frame|ticks
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "bench/window_probe.h"

int main(int argc, char** argv) {
    const std::optional<kvadrat::bench::ProbeMode> mode = kvadrat::bench::ProbeModeFrom(argc, argv);
    if (!mode) return 2;
    const bool frame = *mode == kvadrat::bench::ProbeMode::Frame;
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 600);
    QTimer timer;
    std::vector<std::int64_t> times;
    if (frame) {
        kvadrat::bench::ReportFirstFrame(window);
    } else {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(100);
        kvadrat::bench::RecordTicks(timer, kvadrat::bench::kTicks, times);
        timer.start();
    }
    window.show();
    const int result = app.exec();
    kvadrat::bench::PrintTicks(times);
    return result;
}
