// SPDX-License-Identifier: GPL-3.0-or-later
// The application around the one window: start-up, the guard that turns
// every escaped failure into the failure report, the plain message, the title.
#pragma once

#include <QApplication>
#include <functional>
#include <string_view>

#include "solver/failures.h"
#include "ui/shell.h"

namespace kvadrat {

// The title of both message boxes, made from the executable's file name:
// the name up to its first full stop, every character after the first in
// lower case ("ROOTS.EXE" gives "Roots", "quad.solver" gives "quad").
QString TitleFromExecutable(const QString& path);

// The failure report's text: a full stop is added when the message ends in a
// character above the full stop (a letter, a digit, ':' or '?').
QString FailureReportText(std::u16string_view message);

// The last-resort report of a failure that no guard caught.
QString LastResortText(const char* class_name, const QString& module, const void* address,
                       const QString& message);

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

// Everything from the process start to the end of the event loop. observe,
// when given, sees the application and the window before the loop starts.
int Run(int& argc, char** argv, const std::function<void(TApplication&, QWidget&)>& observe = {});

}  // namespace kvadrat
