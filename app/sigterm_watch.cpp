// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sigterm_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace kvadrat {
namespace {

int pipe_ends[2] = {-1, -1};

void OnSigterm(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing more is needed.
    [[maybe_unused]] const ssize_t written = write(pipe_ends[1], &byte, 1);
    errno = saved;
}

}  // namespace

SigtermWatch::SigtermWatch(std::function<void()> on_sigterm) : on_sigterm_(std::move(on_sigterm)) {
    if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create the SIGTERM pipe");
    notifier_ = std::make_unique<QSocketNotifier>(pipe_ends[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        while (read(pipe_ends[0], bytes, sizeof bytes) > 0) {}
        on_sigterm_();
    });
    struct sigaction action {};
    action.sa_handler = OnSigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

SigtermWatch::~SigtermWatch() {
    signal(SIGTERM, SIG_DFL);
    notifier_.reset();
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    pipe_ends[0] = pipe_ends[1] = -1;
}

}  // namespace kvadrat
