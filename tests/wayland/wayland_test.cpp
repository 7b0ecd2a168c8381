// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the real program under a Wayland compositor (weston, headless) and
// checks what the compositor sees: the window, decorations included, is
// 800 × 600; the credit line is typed; SIGTERM closes the window and ends the
// program with 0.
//
//   wayland_test <kvadrat> <data folder> <screenshot.png> [Qt Test options]
// Run under run-under-weston, which sets WAYLAND_DISPLAY.
#include <signal.h>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "program_test.h"
#include "screen_pixels.h"

// Which pixels of a part of the window a row counts.

namespace {

using kvadrat::testing::Count;
using kvadrat::testing::CountOutside;
using kvadrat::testing::Near;
using kvadrat::testing::PixelTest;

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
    return View{QRect(QPoint(n(1), n(2)), QPoint(n(3) - 1, n(4) - 1)),
                QRect(QPoint(n(5), n(6)), QPoint(n(7) - 1, n(8) - 1))};
}

// The program under weston, the compositor's view of its window and one
// screenshot of the screen, taken once; each function checks one thing.
class WaylandTest : public QObject {
    Q_OBJECT
public:
    explicit WaylandTest(QStringList arguments) : arguments_(std::move(arguments)) {}

private slots:
    void initTestCase();
    void geometry();
    void view();
    void decorations();
    void screenshot();
    void drawn_data();
    void drawn();
    void sigtermEndsProgram();
    void cleanupTestCase();

private:
    const QStringList arguments_;  // program, data folder, screenshot
    QTemporaryDir folder_;
    QProcess kvadrat_;
    std::optional<View> view_;
    QImage screen_;
    QString title_ = QStringLiteral("Kvadratická rovnice");
};

void WaylandTest::initTestCase() {
    const QDir data(arguments_[1]);
    for (const QString& name : data.entryList({QStringLiteral("t14_*.txt")}, QDir::Files))
        QVERIFY(QFile::copy(data.filePath(name), folder_.filePath(name)));

    kvadrat_.setWorkingDirectory(folder_.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
    kvadrat_.setProcessEnvironment(environment);
    kvadrat_.start(arguments_[0], {});
    QVERIFY2(kvadrat_.waitForStarted(5000), "the program starts with QT_QPA_PLATFORM=wayland");
}

// The window geometry Qt last asks for, settled for a second after the first.
void WaylandTest::geometry() {
    const QRegularExpression geometry(
        QStringLiteral(R"(xdg_surface@\d+\.set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\))"));
    QVERIFY2(AwaitRequest(kvadrat_, geometry, 15000), "the program sets its window geometry");
    Wait(kvadrat_, 1000);
    QString last;
    for (auto it = geometry.globalMatch(requests); it.hasNext();) last = it.next().captured(0);
    QVERIFY2(last.endsWith(QStringLiteral("(0, 0, 800, 600)")),
             qPrintable(QStringLiteral("the window geometry, decorations included, is 800 × 600: %1").arg(last)));
}

void WaylandTest::view() {
    view_ = WindowView(title_);
    QVERIFY2(view_.has_value(), qPrintable(QStringLiteral("weston shows a top-level window \"%1\"").arg(title_)));
    QVERIFY2(view_->surface.size() == QSize(800, 600),
             qPrintable(QStringLiteral("weston's view of it is 800 × 600 (%1 × %2)")
                            .arg(view_->surface.width())
                            .arg(view_->surface.height())));
}

void WaylandTest::decorations() {
    if (!view_) QSKIP("weston shows no window");
    const View& v = *view_;
    const QMargins decorations(v.opaque.left() - v.surface.left(), v.opaque.top() - v.surface.top(),
                               v.surface.right() - v.opaque.right(), v.surface.bottom() - v.opaque.bottom());
    QVERIFY2(decorations.top() >= 10 && decorations.left() >= 0 && v.surface.contains(v.opaque) &&
                 v.opaque.size() != v.surface.size(),
             qPrintable(QStringLiteral("its decorations (%1, %2, %3, %4) lie inside the 800 × 600, around a client "
                                       "area of %5 × %6")
                            .arg(decorations.left())
                            .arg(decorations.top())
                            .arg(decorations.right())
                            .arg(decorations.bottom())
                            .arg(v.opaque.width())
                            .arg(v.opaque.height())));
}

// The screen as weston draws it; the client area starts at the opaque part.
void WaylandTest::screenshot() {
    if (!view_) QSKIP("weston shows no window");
    QTemporaryDir shots;
    Run(QStringLiteral("weston-screenshooter"), {}, shots.path());
    const QStringList taken = QDir(shots.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    screen_ = taken.isEmpty() ? QImage() : QImage(shots.filePath(taken.first()));
    QVERIFY2(!screen_.isNull() && screen_.size() == QSize(1024, 768), "weston-screenshooter takes the screen");
    QVERIFY2(screen_.copy(view_->surface).save(arguments_[2]),
             qPrintable(QStringLiteral("screenshot of the window saved to %1").arg(arguments_[2])));
}

// How many pixels of a part of the client area pass a row's test; the
// window's colour is read off the screenshot between the panels.
void WaylandTest::drawn_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("against_window_colour");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("most");
    const int all = 1 << 30;
    // -1: the pixel is exactly the light yellow.
    QTest::newRow("the assignment panel is light yellow where the layout puts it")
        << QRect(363, 548, 1, 1) << false << -1 << 1 << 1;
    // Character k of the credit line has its cell at x = 250 + 14k,
    // y = 552 of the client area: 48 px above the outer bottom edge.
    // The first tick may come before weston's first configure, when
    // nothing can be drawn, and a stroke is not kept: character 1 of the
    // first pass is then missing, so the check starts at character 2
    // ("(c) 2026…": 4 is a space).
    for (const int k : {2, 3, 5})
        QTest::addRow("credit character %d is typed at x = %d", k, 250 + 14 * k)
            << QRect(250 + 14 * k, 553, 7, 12) << true << 60 << 4 << all;
    QTest::newRow("the window colour lies between credit characters 2 and 3")
        << QRect(250 + 28 + 8, 553, 5, 12) << true << 8 << 0 << 0;
}

void WaylandTest::drawn() {
    QFETCH(QRect, area);
    QFETCH(bool, against_window_colour);
    QFETCH(int, tolerance);
    QFETCH(int, least);
    QFETCH(int, most);
    if (screen_.isNull() || !view_) QSKIP("no screenshot of the window");
    const QPoint origin = view_->opaque.topLeft();
    const QColor window_colour = screen_.pixelColor(origin + QPoint(372, 300));
    const PixelTest test = against_window_colour
                               ? PixelTest([&](QColor c) { return !Near(c, window_colour, tolerance); })
                               : PixelTest([](QColor c) { return c == QColor(255, 255, 128); });
    const int count = Count(screen_, origin, area, test);
    const QString outside = CountOutside(count, area, least, most);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
}

// A session's end: SIGTERM closes the window and the program ends with 0.
void WaylandTest::sigtermEndsProgram() {
    const qsizetype before = requests.size();
    ::kill(pid_t(kvadrat_.processId()), SIGTERM);
    const bool ended = kvadrat_.waitForFinished(10000);
    requests += QString::fromUtf8(kvadrat_.readAllStandardError());
    QVERIFY2(ended && kvadrat_.exitStatus() == QProcess::NormalExit && kvadrat_.exitCode() == 0,
             "SIGTERM ends the program with exit code 0");
    QVERIFY2(QRegularExpression(QStringLiteral(R"(xdg_toplevel@\d+\.destroy\(\))")).match(requests, before).hasMatch(),
             "after SIGTERM the program takes its window down");
}

void WaylandTest::cleanupTestCase() { kvadrat::testing::StopProgram(kvadrat_); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return kvadrat::testing::ExecProgramTest(argc, argv, 3, "wayland_test <kvadrat> <data folder> <screenshot.png>",
                                             [](QStringList arguments) { return WaylandTest(std::move(arguments)); });
}

#include "wayland_test.moc"
