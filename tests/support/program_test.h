// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt Test of the whole program, run by a script that starts a display
// server: the script's arguments come first, Qt Test's options after them.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <vector>

namespace kvadrat::testing {

// Takes `count` arguments for the test object that make() builds from them and
// hands the rest (-v2, a function's name, …) to Qt Test.
template <typename Make>
int ExecProgramTest(int argc, char** argv, int count, const char* usage, Make make) {
    if (argc < count + 1) {
        std::fprintf(stderr, "usage: %s [Qt Test options]\n", usage);
        return 2;
    }
    QStringList arguments;
    for (int i = 1; i <= count; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    std::vector<char*> rest{argv[0]};
    rest.insert(rest.end(), argv + count + 1, argv + argc);
    auto test = make(std::move(arguments));
    return QTest::qExec(&test, int(rest.size()), rest.data());
}

// Whatever the tests left running goes with them.
inline void StopProgram(QProcess& program) {
    if (program.state() == QProcess::NotRunning) return;
    program.kill();
    program.waitForFinished(5000);
}

}  // namespace kvadrat::testing
