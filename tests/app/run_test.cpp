// SPDX-License-Identifier: GPL-3.0-or-later
// The whole start-up and the end of the program, each run in a child process
// of its own, since a process holds one application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "app/application.h"
#include "solver/format_settings.h"
#include "ui/form1.h"
#include "ui/lab_window.h"
#include "ui/qt_text.h"
#include "ui_test_support.h"

using namespace kvadrat;

namespace {

char program_name[] = "run_tests";
char* program_argv[] = {program_name, nullptr};

// In the child: no display needed, and messages in English unless asked
// otherwise. No data folder of the machine's is found unless the test names one.
int RunWith(const std::function<void(TApplication&, QWidget&)>& observe, const char* lc_all = "C.UTF-8",
            const StartOptions& options = {}) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (lc_all) setenv("LC_ALL", lc_all, 1);
    else unsetenv("LC_ALL");
    setenv("XDG_DATA_HOME", "/nonexistent/kvadrat-test-home", 0);
    setenv("XDG_DATA_DIRS", "/nonexistent/kvadrat-test-dirs", 0);
    int argc = 1;
    return Run(argc, program_argv, observe, options);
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
        testing::ExitedWithCode(0),
        "report: Cannot open file \".*/t14_zadani.txt\". No such file or directory.\n"
        "caption Form1");
}

// The lab opens at start only when asked, once the window shows, on the
// window's coefficients; closing the main window still ends the program.
TEST(Run, TheLabOpensAtStartOnlyWhenAsked) {
    for (const bool lab : {false, true}) {
        SCOPED_TRACE(lab ? "--lab" : "without --lab");
        EXPECT_EXIT(
            {
                test::DataFolder folder;
                // A lab that kept the program alive would never end it.
                QTimer::singleShot(15000, [] { std::_Exit(3); });
                const int result = RunWith(
                    [](TApplication&, QWidget& form) {
                        QTimer::singleShot(0, &form, [&form] {
                            QString labs;
                            int count = 0;
                            for (QWidget* window : QApplication::topLevelWidgets())
                                if (auto* shown = dynamic_cast<LabWindow*>(window); shown && shown->isVisible()) {
                                    ++count;
                                    labs += QStringLiteral(": %1 %2 %3")
                                                .arg(shown->EditA()->text(), shown->EditB()->text(),
                                                     shown->EditC()->text());
                                }
                            std::fprintf(stderr, "window shown %d, labs shown %d%s\n", int(form.isVisible()), count,
                                         qPrintable(labs));
                            form.close();
                        });
                    },
                    "C.UTF-8", StartOptions{.lab = lab});
                std::_Exit(result);
            },
            testing::ExitedWithCode(0),
            lab ? "window shown 1, labs shown 1: 1 2 1\n" : "window shown 1, labs shown 0\n");
    }
}

// A "kvadrat" folder under base with the four files, each holding one line
// that names it.
void WriteDataFolder(const QString& base, const char* origin) {
    QDir(base).mkpath(QStringLiteral("kvadrat"));
    for (const char* name : {"t14_zadani", "t14_Butt1", "t14_Butt2", "t14_Butt3"}) {
        QFile file(base + QStringLiteral("/kvadrat/%1.txt").arg(QLatin1String(name)));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(origin) + ' ' + name);
    }
}

// Prints the assignment panel, then ticks the check box, presses button 1 and
// prints the code panel and any report.
void PrintPanelsAndClose(TApplication&, QWidget& window) {
    auto& form = static_cast<TForm1&>(window);
    std::fprintf(stderr, "assignment [%s]\n", qPrintable(ToQString(form.Memo2->Text())));
    QTimer::singleShot(0, &form, [&form] {
        form.CheckBox1->setChecked(true);
        form.Button1->click();
        // The instruction stays when the file cannot be read.
        const QString code = ToQString(form.Memo1->Text());
        std::fprintf(stderr, "code [%s]\n", code.startsWith(u'P') ? "instruction" : qPrintable(code));
        for (const auto& box : answerer->boxes) std::fprintf(stderr, "report: %s\n", qPrintable(box.text));
        form.close();
    });
}

// The current directory without the assignment: every file comes from the
// data folder found, here XDG_DATA_HOME's. The order of the folders is
// FindDataFolder's (tests/ui/data_folder_test.cpp).
TEST(Run, FilesComeFromTheXdgDataFolderWithTheAssignment) {
    EXPECT_EXIT(
        {
            test::DataFolder folder(QStringList{});
            QTemporaryDir home;
            QTemporaryDir dirs;
            WriteDataFolder(home.path(), "home");
            WriteDataFolder(dirs.path(), "dirs");
            setenv("XDG_DATA_HOME", qPrintable(home.path()), 1);
            setenv("XDG_DATA_DIRS", qPrintable(dirs.path()), 1);
            qAddPreRoutine(StartAnswerer);
            std::_Exit(RunWith(PrintPanelsAndClose));
        },
        testing::ExitedWithCode(0), "assignment \\[home t14_zadani\\]\ncode \\[home t14_Butt1\\]\n");
}

// A teacher's own assignment in the current directory wins, and the other
// files are then read there too, not from the data folder.
TEST(Run, TheCurrentDirectoryWinsOverTheDataFolders) {
    EXPECT_EXIT(
        {
            test::DataFolder folder(QStringList{});
            QFile own(folder.Path(QStringLiteral("t14_zadani.txt")));
            own.open(QIODevice::WriteOnly);
            own.write("own t14_zadani");
            own.close();
            QTemporaryDir home;
            WriteDataFolder(home.path(), "home");
            setenv("XDG_DATA_HOME", qPrintable(home.path()), 1);
            qAddPreRoutine(StartAnswerer);
            std::_Exit(RunWith(PrintPanelsAndClose));
        },
        testing::ExitedWithCode(0),
        "assignment \\[own t14_zadani\\]\n.*code \\[instruction\\]\n"
        "report: Cannot open file \".*/t14_Butt1.txt\". No such file or directory.\n");
}

// Data folders without the assignment: the report names the current directory.
TEST(Run, WithoutAnyAssignmentTheReportNamesTheCurrentDirectory) {
    EXPECT_EXIT(
        {
            test::DataFolder folder(QStringList{});
            QTemporaryDir home;
            QTemporaryDir dirs;
            QDir(home.path()).mkpath(QStringLiteral("kvadrat"));
            setenv("XDG_DATA_HOME", qPrintable(home.path()), 1);
            setenv("XDG_DATA_DIRS", qPrintable(dirs.path()), 1);
            qAddPreRoutine(StartAnswerer);
            const int result = RunWith([](TApplication&, QWidget& form) {
                const QString expected =
                    QStringLiteral("Cannot open file \"%1/t14_zadani.txt\". No such file or directory.")
                        .arg(QDir::currentPath());
                for (const auto& box : answerer->boxes)
                    std::fprintf(stderr, "report %s\n",
                                 box.text == expected ? "names the current directory" : "differs");
                CloseWhenShown(form);
            });
            std::_Exit(result);
        },
        testing::ExitedWithCode(0), "report names the current directory\n");
}

// SIGTERM, as a session's end sends it: whatever is up closes as the user
// would close it, and the program ends with 0.
enum class UpAtSigterm { Window, ReportAtStart, MessageOverWindow };

int closes = 0, shows = 0;
UpAtSigterm up_at_sigterm;

// Counts the window's shows and close events.
class WindowWatch : public QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) ++closes;
        if (event->type() == QEvent::Show) ++shows;
        return false;
    }
};

// Sends SIGTERM once a box is up, or once the window shows when no box is awaited.
void SigtermWhenUp() {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll] {
        QWidget* box = QApplication::activeModalWidget();
        const bool window_up = shows > 0;
        if ((up_at_sigterm == UpAtSigterm::Window && window_up) || (up_at_sigterm != UpAtSigterm::Window && box)) {
            std::fprintf(stderr, "SIGTERM with %s up\n", box ? "a box" : "the window");
            poll->stop();
            raise(SIGTERM);
        }
    });
    poll->start(20);
}

TEST(Run, SigtermClosesWhatIsUpAndEndsWithZero) {
    const struct {
        UpAtSigterm up;
        const char* expected;
    } cases[] = {
        {UpAtSigterm::Window, "SIGTERM with the window up\nshows 1, closes 1, result 0\n"},
        // The report at start closes and the window never opens.
        {UpAtSigterm::ReportAtStart, "SIGTERM with a box up\nshows 0, closes [0-9], result 0\n"},
        {UpAtSigterm::MessageOverWindow, "SIGTERM with a box up\nshows 1, closes 1, result 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.up));
        EXPECT_EXIT(
            {
                up_at_sigterm = c.up;
                test::DataFolder folder(c.up == UpAtSigterm::ReportAtStart ? QStringList{}
                                                                           : QStringList{"t14_zadani.txt"});
                qAddPreRoutine(SigtermWhenUp);
                const int result = RunWith([](TApplication&, QWidget& window) {
                    window.installEventFilter(new WindowWatch);
                    if (up_at_sigterm != UpAtSigterm::MessageOverWindow) return;
                    auto& form = static_cast<TForm1&>(window);
                    QTimer::singleShot(0, &form, [&form] {
                        form.Edit1->setText(QStringLiteral("x"));
                        form.Button3->click();
                    });
                });
                std::fprintf(stderr, "shows %d, closes %d, result %d\n", shows, closes, result);
                std::_Exit(result);
            },
            testing::ExitedWithCode(0), c.expected);
    }
}

// Qt's own texts follow the language LANG names (LC_ALL unset); the failure
// report keeps its English frame.
TEST(Run, QtTextsFollowTheLanguageOfTheEnvironment) {
    const struct {
        const char* lang;
        const char* expected;
    } cases[] = {
        // The reason is the system's, in its own language, as before.
        {"cs_CZ.UTF-8",
         "undo &Zpět, menu &Zpět\tCtrl\\+Z\nreport: Cannot open file \"[^\"]*/t14_zadani.txt\". "
         "Adresář nebo soubor neexistuje.\n"},
        {"C.UTF-8",
         "undo &Undo, menu &Undo\tCtrl\\+Z\nreport: Cannot open file \"[^\"]*/t14_zadani.txt\". "
         "No such file or directory.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        EXPECT_EXIT(
            {
                test::DataFolder folder(QStringList{});
                setenv("LANG", c.lang, 1);
                unsetenv("LC_MESSAGES");
                qAddPreRoutine(StartAnswerer);
                const int result = RunWith(
                    [](TApplication&, QWidget& window) {
                        auto& form = static_cast<TForm1&>(window);
                        std::unique_ptr<QMenu> menu(form.Edit1->createStandardContextMenu());
                        std::fprintf(stderr, "undo %s, menu %s\n",
                                     qPrintable(QCoreApplication::translate("QLineEdit", "&Undo")),
                                     qPrintable(menu->actions().value(0)->text()));
                        for (const auto& box : answerer->boxes)
                            std::fprintf(stderr, "report: %s\n", qPrintable(box.text));
                        CloseWhenShown(form);
                    },
                    nullptr);
                std::_Exit(result);
            },
            testing::ExitedWithCode(0), c.expected);
    }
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
