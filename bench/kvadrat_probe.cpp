// SPDX-License-Identifier: GPL-3.0-or-later
// The real start-up, watched: kvadrat::Run with a hook that only listens.
//
//   kvadrat_startup_probe frame|ticks   (run with the data folder as the working directory)
#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "app/application.h"
#include "bench/window_probe.h"

int main(int argc, char** argv) {
    const std::optional<kvadrat::bench::ProbeMode> mode = kvadrat::bench::ProbeModeFrom(argc, argv);
    if (!mode) return 2;
    const bool frame = *mode == kvadrat::bench::ProbeMode::Frame;
    // The program gets the command line it has when started by hand.
    argv[1] = argv[0];
    int program_argc = 1;
    std::vector<std::int64_t> times;
    const int result = kvadrat::Run(program_argc, argv + 1, [&](kvadrat::TApplication& app, QWidget& form) {
        if (frame) {
            kvadrat::bench::ReportFirstFrame(form);
        } else if (auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"))) {
            kvadrat::bench::RecordTicks(*timer, kvadrat::bench::kTicks, times);
        } else {
            std::fputs("kvadrat_startup_probe: the window has no Timer1\n", stderr);
            QMetaObject::invokeMethod(
                &app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        }
    });
    kvadrat::bench::PrintTicks(times);
    return result;
}
