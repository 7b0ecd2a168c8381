// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/window_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "bench/monotonic.h"

namespace kvadrat::bench {

namespace {

class FirstFrame : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::printf("frame %lld\n", static_cast<long long>(MonotonicNs()));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

class TickRecorder : public QObject {
public:
    TickRecorder(QObject* parent, int count, std::vector<std::int64_t>& ticks)
        : QObject(parent), count_(count), ticks_(ticks) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer && static_cast<int>(ticks_.size()) < count_) {
            ticks_.push_back(MonotonicNs());
            if (static_cast<int>(ticks_.size()) == count_) QCoreApplication::quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int count_;
    std::vector<std::int64_t>& ticks_;
};

}  // namespace

std::optional<ProbeMode> ProbeModeFrom(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "frame") == 0) return ProbeMode::Frame;
    if (argc == 2 && std::strcmp(argv[1], "ticks") == 0) return ProbeMode::Ticks;
    std::fprintf(stderr, "usage: %s frame|ticks\n", argv[0]);
    return std::nullopt;
}

void ReportFirstFrame(QWidget& window) { window.installEventFilter(new FirstFrame(&window)); }

void RecordTicks(QTimer& timer, int count, std::vector<std::int64_t>& ticks) {
    ticks.reserve(static_cast<std::size_t>(count));
    timer.installEventFilter(new TickRecorder(&timer, count, ticks));
}

void PrintTicks(const std::vector<std::int64_t>& ticks) {
    for (const std::int64_t tick : ticks) std::printf("tick %lld\n", static_cast<long long>(tick));
}

}  // namespace kvadrat::bench
