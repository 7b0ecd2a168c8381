// SPDX-License-Identifier: GPL-3.0-or-later
// The application around the one window: start-up, and the guard that turns
// every escaped failure into the failure report. The boxes are in
// app/message_box.h, the report's texts in app/failure_report.h.
#pragma once

#include <QApplication>
#include <functional>
#include <string_view>

#include "solver/failures.h"
#include "ui/shell.h"

namespace kvadrat {

class TApplication : public QApplication, public Shell {
public:
    TApplication(int& argc, char** argv);

    QString Title;

    // The event loop's guard: a failure that escapes any event's handling
    // goes to the failure report, and the loop goes on.
    bool notify(QObject* receiver, QEvent* event) override;

    void HandleException() override;
    void ShowException(const Exception& failure);
    void ShowPlainMessage(std::u16string_view text) override;
};

// What the command line asks of start-up beyond Qt's own options.
struct StartOptions {
    bool lab = false;  // --lab: the lab opens beside the window
};

// Everything from the process start to the end of the event loop. observe,
// when given, sees the application and the window before the loop starts.
int Run(int& argc, char** argv, const std::function<void(TApplication&, QWidget&)>& observe = {},
        const StartOptions& options = {});

}  // namespace kvadrat
