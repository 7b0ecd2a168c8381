// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, as a session's end sends it, turned into a call in the event loop.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace kvadrat {

// While it lives, SIGTERM calls on_sigterm from the event loop (the signal
// handler only writes a byte to a pipe). At most one exists at a time; its
// end restores the default action.
class SigtermWatch : public QObject {
public:
    explicit SigtermWatch(std::function<void()> on_sigterm);
    ~SigtermWatch() override;
    SigtermWatch(const SigtermWatch&) = delete;
    SigtermWatch& operator=(const SigtermWatch&) = delete;

private:
    std::function<void()> on_sigterm_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kvadrat
