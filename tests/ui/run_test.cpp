// The whole start-up and the end of the program, each run in a child process
// of its own, since a process holds one application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "app/application.h"
#include "solver/number_text.h"
#include "ui/qt_text.h"
#include "ui_test_support.h"

using namespace kvadrat;

namespace {

char program_name[] = "run_tests";
char* program_argv[] = {program_name, nullptr};

// In the child: no display needed, and messages in English unless asked otherwise.
int RunWith(const std::function<void(TApplication&, QWidget&)>& observe, const char* lc_all = "C.UTF-8") {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", lc_all, 1);
    int argc = 1;
    return Run(argc, program_argv, observe);
}

// Boxes come up inside Run, so the answerer starts with the application.
test::BoxAnswerer* answerer = nullptr;
void StartAnswerer() { answerer = new test::BoxAnswerer; }

// Closes the window once the event loop runs, as the user's close box does.
void CloseWhenShown(QWidget& form) {
    QTimer::singleShot(0, &form, [&form] { form.close(); });
}

TEST(Run, StartsInOrderAndEndsWithZeroWhenTheWindowCloses) {
    EXPECT_EXIT(
        {
            test::DataFolder folder;
            const int result = RunWith(
                [](TApplication& app, QWidget& form) {
                // Before the loop: the format read, FormCreate done, the window not yet shown.
                std::fprintf(stderr, "separator %c, title %s, caption %s, visible %d\n",
                             char(CurrentFormatSettings.DecimalSeparator), qPrintable(app.Title),
                             qPrintable(form.windowTitle()), int(form.isVisible()));
                CloseWhenShown(form);
                },
                "cs_CZ.UTF-8");
            std::_Exit(result);
        },
        testing::ExitedWithCode(0), "separator ,, title run_tests, caption Kvadratická rovnice, visible 0");
}

TEST(Run, MissingAssignmentIsReportedBeforeTheWindowOpens) {
    EXPECT_EXIT(
        {
            test::DataFolder folder(QStringList{});
            qAddPreRoutine(StartAnswerer);
            const int result = RunWith([](TApplication&, QWidget& form) {
                for (const auto& box : answerer->boxes) std::fprintf(stderr, "report: %s\n", qPrintable(box.text));
                std::fprintf(stderr, "caption %s\n", qPrintable(form.windowTitle()));
                CloseWhenShown(form);
            });
            std::_Exit(result);
        },
        testing::ExitedWithCode(0), "report: Cannot open file \".*/t14_zadani.txt\". No such file or directory.\n"
                                    "caption Form1");
}

TEST(Run, AFailureOutsideEveryGuardEndsWithOne) {
    EXPECT_EXIT(
        {
            test::DataFolder folder;
            qAddPreRoutine(StartAnswerer);
            const int result = RunWith([](TApplication&, QWidget&) { throw std::runtime_error("no guard here"); });
            for (const auto& box : answerer->boxes)
                std::fprintf(stderr, "box %s: %s", qPrintable(box.title), qPrintable(box.text));
            std::_Exit(result);
        },
        testing::ExitedWithCode(1),
        "box Application Error: Exception std::runtime_error in module run_tests at [0-9A-F]+\\.\nno guard here\\.");
}

}  // namespace
