// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the real program under a Wayland compositor (weston, headless) and
// checks what the compositor sees: the window, decorations included, is
// 800 × 600; the credit line is typed; SIGTERM closes the window and ends the
// program with 0.
//
//   wayland_test <kvadrat> <data folder> <screenshot.png>
// Run under run-under-weston, which sets WAYLAND_DISPLAY.
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <signal.h>

#include "screen_pixels.h"

namespace {

using kvadrat::testing::Count;
using kvadrat::testing::Near;

int failures = 0;

void Check(bool ok, const QString& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", qPrintable(what));
    std::fflush(stdout);
    if (!ok) ++failures;
}

// The program's Wayland requests (WAYLAND_DEBUG), as they come.
QString requests;

void Wait(QProcess& kvadrat, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        kvadrat.waitForReadyRead(10);
        requests += QString::fromUtf8(kvadrat.readAllStandardError());
    }
}

// Waits up to ms for the text to appear among the requests.
bool AwaitRequest(QProcess& kvadrat, const QRegularExpression& pattern, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !pattern.match(requests).hasMatch()) Wait(kvadrat, 20);
    return pattern.match(requests).hasMatch();
}

QString Run(const QString& program, const QStringList& arguments, const QString& folder = {}) {
    QProcess process;
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// The compositor's view of the window: where the surface is and which part
// of it the program declared opaque (its client area, without decorations).
struct View {
    QRect surface, opaque;
};

std::optional<View> WindowView(const QString& title) {
    const QString graph = Run(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")});
    const qsizetype at = graph.indexOf(QStringLiteral("top-level window '%1'").arg(title));
    if (at < 0) return std::nullopt;
    const QRegularExpression corners(QStringLiteral(
        R"(position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\])"));
    const QRegularExpressionMatch m = corners.match(graph, at);
    if (!m.hasMatch()) return std::nullopt;
    const auto n = [&](int i) { return m.captured(i).toInt(); };
    return View{QRect(QPoint(n(1), n(2)), QPoint(n(3) - 1, n(4) - 1)), QRect(QPoint(n(5), n(6)), QPoint(n(7) - 1, n(8) - 1))};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: wayland_test <kvadrat> <data folder> <screenshot.png>\n");
        return 2;
    }
    QTemporaryDir folder;
    for (const QString& name : QDir(argv[2]).entryList({QStringLiteral("t14_*.txt")}, QDir::Files))
        QFile::copy(QDir(argv[2]).filePath(name), folder.filePath(name));

    QProcess kvadrat;
    kvadrat.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
    kvadrat.setProcessEnvironment(environment);
    kvadrat.start(QString::fromLocal8Bit(argv[1]), {});
    Check(kvadrat.waitForStarted(5000), QStringLiteral("the program starts with QT_QPA_PLATFORM=wayland"));

    // The window geometry Qt last asks for, settled for a second after the first.
    const QRegularExpression geometry(QStringLiteral(R"(xdg_surface@\d+\.set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\))"));
    const bool asked = AwaitRequest(kvadrat, geometry, 15000);
    Check(asked, QStringLiteral("the program sets its window geometry"));
    if (!asked) {
        kvadrat.kill();
        return 1;
    }
    Wait(kvadrat, 1000);
    QString last;
    for (auto it = geometry.globalMatch(requests); it.hasNext();) last = it.next().captured(0);
    Check(last.endsWith(QStringLiteral("(0, 0, 800, 600)")),
          QStringLiteral("the window geometry, decorations included, is 800 × 600: %1").arg(last));

    const QString title = QStringLiteral("Kvadratická rovnice");
    const std::optional<View> view = WindowView(title);
    Check(view.has_value(), QStringLiteral("weston shows a top-level window \"%1\"").arg(title));
    if (!view) {
        kvadrat.kill();
        return 1;
    }
    Check(view->surface.size() == QSize(800, 600),
          QStringLiteral("weston's view of it is 800 × 600 (%1 × %2)").arg(view->surface.width()).arg(view->surface.height()));
    const QMargins decorations(view->opaque.left() - view->surface.left(), view->opaque.top() - view->surface.top(),
                               view->surface.right() - view->opaque.right(), view->surface.bottom() - view->opaque.bottom());
    Check(decorations.top() >= 10 && decorations.left() >= 0 && view->surface.contains(view->opaque) &&
              view->opaque.size() != view->surface.size(),
          QStringLiteral("its decorations (%1, %2, %3, %4) lie inside the 800 × 600, around a client area of %5 × %6")
              .arg(decorations.left()).arg(decorations.top()).arg(decorations.right()).arg(decorations.bottom())
              .arg(view->opaque.width()).arg(view->opaque.height()));

    // The screen as weston draws it; the client area starts at the opaque part.
    QTemporaryDir shots;
    Run(QStringLiteral("weston-screenshooter"), {}, shots.path());
    const QStringList taken = QDir(shots.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    const QImage screen = taken.isEmpty() ? QImage() : QImage(shots.filePath(taken.first()));
    Check(!screen.isNull() && screen.size() == QSize(1024, 768), QStringLiteral("weston-screenshooter takes the screen"));
    if (!screen.isNull()) {
        Check(screen.copy(view->surface).save(QString::fromLocal8Bit(argv[3])),
              QStringLiteral("screenshot of the window saved to %1").arg(argv[3]));
        const QPoint origin = view->opaque.topLeft();
        const QColor window_colour = screen.pixelColor(origin + QPoint(372, 300));
        Check(screen.pixelColor(origin + QPoint(363, 548)) == QColor(255, 255, 128),
              QStringLiteral("the assignment panel is light yellow where the layout puts it"));
        // Character k of the credit line has its cell at x = 250 + 14k,
        // y = 552 of the client area: 48 px above the outer bottom edge.
        // The first tick may come before weston's first configure, when
        // nothing can be drawn, and a stroke is not kept: character 1 of the
        // first pass is then missing, so the check starts at character 2
        // ("(c) 2026…": 4 is a space).
        const auto typed = [&](int k) {
            return Count(screen, origin, QRect(250 + 14 * k, 553, 7, 12),
                         [&](QColor c) { return !Near(c, window_colour, 60); });
        };
        for (const int k : {2, 3, 5})
            Check(typed(k) > 3, QStringLiteral("credit character %1 is typed at x = %2").arg(k).arg(250 + 14 * k));
        Check(Count(screen, origin, QRect(250 + 28 + 8, 553, 5, 12),
                    [&](QColor c) { return !Near(c, window_colour, 8); }) == 0,
              QStringLiteral("the window colour lies between credit characters 2 and 3"));
    }

    // A session's end: SIGTERM closes the window and the program ends with 0.
    const qsizetype before = requests.size();
    ::kill(pid_t(kvadrat.processId()), SIGTERM);
    const bool ended = kvadrat.waitForFinished(10000);
    requests += QString::fromUtf8(kvadrat.readAllStandardError());
    Check(ended && kvadrat.exitStatus() == QProcess::NormalExit && kvadrat.exitCode() == 0,
          QStringLiteral("SIGTERM ends the program with exit code 0"));
    Check(QRegularExpression(QStringLiteral(R"(xdg_toplevel@\d+\.destroy\(\))")).match(requests, before).hasMatch(),
          QStringLiteral("after SIGTERM the program takes its window down"));
    if (!ended) kvadrat.kill();
    return failures == 0 ? 0 : 1;
}
