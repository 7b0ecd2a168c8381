// SPDX-License-Identifier: GPL-3.0-or-later
// The one main of the Qt window tests: the application as the program makes
// it, and the test object the test's own file makes over it.
#include <QTest>
#include <memory>

#include "ui_test_support.h"

int main(int argc, char** argv) {
    // Run by hand, a test needs no display either; a command that names a
    // platform (CTest's offscreen, run-under-xvfb's xcb) keeps it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kvadrat::TApplication app(argc, argv);
    // The tests open and close windows of their own; none of them ends the run.
    app.setQuitOnLastWindowClosed(false);
    const std::unique_ptr<QObject> test = kvadrat::test::MakeWindowTest(app);
    return QTest::qExec(test.get(), argc, argv);
}
