// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the real program under an X server, finds its window, takes a
// screenshot and checks what the user would see, then closes the window the
// way a window manager does and expects exit code 0. Then starts it once
// more where its files are missing.
//
//   window_test <kvadrat> <data folder> <screenshot.png> <icon folder> [Qt Test options]
#include <signal.h>
#include <xcb/xcb.h>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "qt_xcb.h"
#include "x11_close.h"

#include "program_test.h"
#include "screen_pixels.h"

// Which pixels of a part of the window a row counts.

namespace {

using kvadrat::testing::Count;
using kvadrat::testing::CountOutside;
using kvadrat::testing::Near;
using kvadrat::testing::PixelTest;

using kvadrat::test::Atom;
using kvadrat::test::SendDeleteWindow;

QString WindowName(xcb_connection_t* x, xcb_window_t window) {
    const xcb_atom_t net_wm_name = Atom(x, "_NET_WM_NAME"), utf8 = Atom(x, "UTF8_STRING");
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, net_wm_name, utf8, 0, 256), nullptr);
    QString name;
    if (reply)
        name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                 xcb_get_property_value_length(reply));
    free(reply);
    return name;
}

// The images a taskbar shows for the window, by their width.
std::map<int, QImage> WindowIcons(xcb_connection_t* x, xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, Atom(x, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0, 1 << 20), nullptr);
    std::map<int, QImage> icons;
    if (reply) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        const std::size_t count = std::size_t(xcb_get_property_value_length(reply)) / 4;
        for (std::size_t i = 0; i + 2 <= count;) {
            const int width = int(data[i]), height = int(data[i + 1]);
            i += 2;
            if (width <= 0 || height <= 0 || count - i < std::size_t(width) * std::size_t(height)) break;
            QImage image(width, height, QImage::Format_ARGB32);
            for (int row = 0; row < height; ++row)
                std::memcpy(image.scanLine(row), data + i + std::size_t(row) * std::size_t(width),
                            std::size_t(width) * 4);
            icons[width] = image;
            i += std::size_t(width) * std::size_t(height);
        }
    }
    free(reply);
    return icons;
}

// Left, right, top and bottom of the frame a window manager drew, if any.
std::optional<std::array<std::uint32_t, 4>> FrameExtents(xcb_connection_t* x, xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, Atom(x, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<std::array<std::uint32_t, 4>> extents;
    if (reply && xcb_get_property_value_length(reply) == 16) {
        extents.emplace();
        std::memcpy(extents->data(), xcb_get_property_value(reply), 16);
    }
    free(reply);
    return extents;
}

// The mapped window with the given title, or 0. A window manager puts each
// top-level window inside a frame of its own, so the search goes a few levels down.
xcb_window_t FindWindow(xcb_connection_t* x, xcb_window_t parent, const QString& title, int depth = 3) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, parent), nullptr);
    if (!tree) return 0;
    xcb_window_t found = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (!viewable) continue;
        if (WindowName(x, children[i]) == title) found = children[i];
        else if (depth > 1) found = FindWindow(x, children[i], title, depth - 1);
    }
    free(tree);
    return found;
}

void Wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}

// Asks the window to close, as a window manager does: WM_DELETE_WINDOW.
void RequestClose(xcb_connection_t* x, xcb_window_t window) {
    SendDeleteWindow(x, window);
    xcb_flush(x);
}

// Waits up to 15 s for a mapped top-level window with the title.
xcb_window_t AwaitWindow(xcb_connection_t* x, xcb_window_t root, const QString& title, const QProcess& process) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000 && process.state() == QProcess::Running) {
        if (const xcb_window_t window = FindWindow(x, root, title)) return window;
        Wait(20);
    }
    return 0;
}

bool EndsWithZero(QProcess& process) {
    const bool ended = process.waitForFinished(10000);
    if (!ended) process.kill();
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The program in a copy of its data folder, its window and one screenshot of
// it, taken once; each test function then checks one thing the user sees.
class WindowTest : public QObject {
    Q_OBJECT
public:
    WindowTest(QGuiApplication& app, QStringList arguments) : app_(app), arguments_(std::move(arguments)) {}

private slots:
    void initTestCase();
    void size();
    void screenshot();
    void drawn_data();
    void drawn();
    void resizeKeepsBanner();
    void icons_data();
    void icons();
    void closeEndsProgram();
    void sigtermEndsProgram();
    void withoutFiles();
    void cleanupTestCase();

private:
    QString Program() const { return arguments_[0]; }

    QGuiApplication& app_;
    const QStringList arguments_;  // program, data folder, screenshot, icon folder
    xcb_connection_t* x_ = nullptr;
    xcb_window_t root_ = 0, window_ = 0;
    QTemporaryDir folder_;
    QProcess kvadrat_;
    QPoint origin_;
    QSize client_, outer_;
    std::optional<std::array<std::uint32_t, 4>> frame_;
    QImage shot_;
};

void WindowTest::initTestCase() {
    x_ = kvadrat::test::QtXcbConnection(app_, "window_test");
    QVERIFY(x_);
    root_ = kvadrat::test::RootWindow(x_);

    // The program finds its files in the folder it is started in.
    const QDir data(arguments_[1]);
    for (const QString& name : data.entryList({QStringLiteral("t14_*.txt")}, QDir::Files))
        QVERIFY(QFile::copy(data.filePath(name), folder_.filePath(name)));

    kvadrat_.setWorkingDirectory(folder_.path());
    kvadrat_.setProcessChannelMode(QProcess::ForwardedChannels);
    kvadrat_.start(Program(), {});
    QVERIFY2(kvadrat_.waitForStarted(5000), "the program starts");

    const QString title = QStringLiteral("Kvadratická rovnice");
    window_ = AwaitWindow(x_, root_, title, kvadrat_);
    QVERIFY2(window_ != 0, qPrintable(QStringLiteral("a window titled \"%1\" appears").arg(title)));
    // Long enough for the first few banner characters, short of a full pass.
    Wait(1000);

    xcb_translate_coordinates_reply_t* place =
        xcb_translate_coordinates_reply(x_, xcb_translate_coordinates(x_, window_, root_, 0, 0), nullptr);
    origin_ = QPoint(place ? place->dst_x : 0, place ? place->dst_y : 0);
    free(place);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x_, xcb_get_geometry(x_, window_), nullptr);
    client_ = QSize(geometry ? geometry->width : 0, geometry ? geometry->height : 0);
    free(geometry);
    frame_ = FrameExtents(x_, window_);
    outer_ = frame_ ? client_ + QSize(int((*frame_)[0] + (*frame_)[1]), int((*frame_)[2] + (*frame_)[3])) : client_;
    shot_ = app_.primaryScreen()->grabWindow(0).toImage();
}

void WindowTest::size() {
    QVERIFY2(outer_ == QSize(800, 600),
             qPrintable(QStringLiteral("the window is 800 × 600 %1 (client %2 × %3)")
                            .arg(frame_ ? QStringLiteral("with its frame") : QStringLiteral("without a frame"))
                            .arg(client_.width())
                            .arg(client_.height())));
}

// The window as the user sees it, frame included.
void WindowTest::screenshot() {
    const QPoint frame_origin = frame_ ? origin_ - QPoint(int((*frame_)[0]), int((*frame_)[2])) : origin_;
    QVERIFY2(shot_.copy(QRect(frame_origin, outer_)).save(arguments_[2]),
             qPrintable(QStringLiteral("screenshot saved to %1").arg(arguments_[2])));
}

// How many pixels of a part of the client area pass a row's test.
void WindowTest::drawn_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<PixelTest>("test");
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("most");
    const QColor yellow(255, 255, 128), white(255, 255, 255);
    const QColor window_colour = QGuiApplication::palette().color(QPalette::Window);
    const QColor text_colour = QGuiApplication::palette().color(QPalette::WindowText);
    const auto exactly = [](QColor colour) { return PixelTest([=](QColor c) { return Near(c, colour, 0); }); };
    const auto pixel = [](int cx, int cy) { return QRect(cx, cy, 1, 1); };
    const int all = 1 << 30;

    QTest::newRow("the assignment panel is light yellow") << pixel(363, 548) << exactly(yellow) << 1 << 1;
    QTest::newRow("the assignment is written in blue")
        << QRect(10, 234, 357, 317)
        << PixelTest([](QColor c) { return c.blue() > 200 && c.red() < 100 && c.green() < 100; }) << 201 << all;
    QTest::newRow("the instruction panel is white") << pixel(780, 548) << exactly(white) << 1 << 1;
    QTest::newRow("the window between the panels has its own colour")
        << pixel(372, 300) << exactly(window_colour) << 1 << 1;
    QTest::newRow("the instruction is written in the window's text colour")
        << QRect(377, 10, 405, 60) << PixelTest([=](QColor c) { return Near(c, text_colour, 40); }) << 51 << all;
    // The banner: character k has its cell at x = 250 + 14k, y = 552 in an
    // 800 × 600 window; with no window manager the client area is the window.
    for (int k = 1; k <= 3; ++k)
        QTest::addRow("banner character %d is typed at x = %d", k, 250 + 14 * k)
            << QRect(250 + 14 * k, 553, 7, 12) << PixelTest([=](QColor c) { return Near(c, text_colour, 60); }) << 4
            << all;
    QTest::newRow("the window colour lies between banner characters 1 and 2")
        << QRect(250 + 14 + 8, 553, 5, 12) << PixelTest([=](QColor c) { return !Near(c, window_colour, 8); }) << 0 << 0;
}

void WindowTest::drawn() {
    QFETCH(QRect, area);
    QFETCH(PixelTest, test);
    QFETCH(int, least);
    QFETCH(int, most);
    const int count = Count(shot_, origin_, area, test);
    const QString outside = CountOutside(count, area, least, most);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
}

// A resize keeps what the banner typed until that part is painted again;
// only the uncovered strips are painted, in the window's colour. The
// characters typed next go to the new place, below the strip checked.
void WindowTest::resizeKeepsBanner() {
    // The user resizes through a window manager; without one the window
    // keeps to its 800 × 600.
    if (!frame_) QSKIP("no window manager frames the window");
    const QColor window_colour = QGuiApplication::palette().color(QPalette::Window);
    const QImage typed = app_.primaryScreen()->grabWindow(0).toImage();
    const QSize grown = client_ + QSize(100, 60);
    const std::uint32_t size[] = {std::uint32_t(grown.width()), std::uint32_t(grown.height())};
    xcb_configure_window(x_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(x_);
    // The characters typed after the resize go below the bottom strip.
    const int banner_top = grown.height() + (outer_.height() - client_.height()) - 48;
    const QRect right_strip(client_.width(), 0, 100, grown.height());
    const QRect bottom_strip(0, client_.height(), grown.width(), banner_top - client_.height());
    const auto plain = [&](QColor c) { return Near(c, window_colour, 0); };
    const auto strips_plain = [&](const QImage& image) {
        return Count(image, origin_, right_strip, plain) == right_strip.width() * right_strip.height() &&
               Count(image, origin_, bottom_strip, plain) == bottom_strip.width() * bottom_strip.height();
    };
    QSize resized_client;
    QImage resized;
    QElapsedTimer waited;
    waited.start();
    do {
        Wait(50);
        xcb_get_geometry_reply_t* now = xcb_get_geometry_reply(x_, xcb_get_geometry(x_, window_), nullptr);
        resized_client = QSize(now ? now->width : 0, now ? now->height : 0);
        free(now);
        resized = app_.primaryScreen()->grabWindow(0).toImage();
    } while ((resized_client != grown || !strips_plain(resized)) && waited.elapsed() < 5000);
    QVERIFY2(resized_client == grown,
             qPrintable(QStringLiteral("the window grows to %1 × %2").arg(grown.width()).arg(grown.height())));
    QVERIFY2(strips_plain(resized), "the uncovered strips are painted in the window's colour");
    // In the window's text colour or, if the second pass has begun, a shade of red.
    const QRect first_three(250 + 14, 553, 14 * 3, 12);
    QVERIFY2(Count(typed, origin_, first_three, [&](QColor c) { return !Near(c, window_colour, 60); }) > 3,
             "banner characters 1 to 3 were typed before the resize");
    int moved = 0;
    for (int cy = first_three.top(); cy <= first_three.bottom(); ++cy)
        for (int cx = first_three.left(); cx <= first_three.right(); ++cx)
            moved += typed.pixelColor(origin_ + QPoint(cx, cy)) != resized.pixelColor(origin_ + QPoint(cx, cy));
    QVERIFY2(moved == 0, qPrintable(QStringLiteral("after the resize banner characters 1 to 3 are still there "
                                                   "(%1 pixels differ)")
                                        .arg(moved)));
}

// The taskbar's icon: every size the build drew, as drawn.
void WindowTest::icons_data() {
    QTest::addColumn<int>("size");
    for (const int size : {16, 24, 32, 48, 256}) QTest::addRow("%d × %d", size, size) << size;
}

void WindowTest::icons() {
    QFETCH(int, size);
    const QString path =
        QStringLiteral("%1/%2x%2/apps/%3.png").arg(arguments_[3]).arg(size).arg(QStringLiteral(KVADRAT_APP_ID));
    const QImage drawn = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!drawn.isNull(), qPrintable(QStringLiteral("the build drew %1").arg(path)));
    const std::map<int, QImage> offered = WindowIcons(x_, window_);
    const auto icon = offered.find(size);
    QVERIFY2(icon != offered.end(), "the window offers an icon of this size to the taskbar");
    QCOMPARE(icon->second.size(), drawn.size());
    int differing = 0;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            const QColor a = icon->second.pixelColor(px, py), b = drawn.pixelColor(px, py);
            if (std::abs(a.alpha() - b.alpha()) > 2 || (b.alpha() > 16 && !Near(a, b, 4))) ++differing;
        }
    QCOMPARE(differing, 0);
}

void WindowTest::closeEndsProgram() {
    RequestClose(x_, window_);
    QVERIFY2(EndsWithZero(kvadrat_), "closing the window ends the program with exit code 0");
}

// A session's end sends SIGTERM: the window closes as if the user closed it
// and the program ends with 0.
void WindowTest::sigtermEndsProgram() {
    QProcess kvadrat;
    kvadrat.setWorkingDirectory(folder_.path());
    kvadrat.start(Program(), {});
    kvadrat.waitForStarted(5000);
    const QString title = QStringLiteral("Kvadratická rovnice");
    const xcb_window_t window = AwaitWindow(x_, root_, title, kvadrat);
    if (window == 0) kvadrat.kill();
    QVERIFY2(window != 0, "started again, the window appears");
    ::kill(pid_t(kvadrat.processId()), SIGTERM);
    QVERIFY2(EndsWithZero(kvadrat), "SIGTERM ends the program with exit code 0");
    QVERIFY2(FindWindow(x_, root_, title) == 0, "and its window is gone");
}

// Started where its assignment file is missing, the program shows the failure
// report on its own first (captioned with its title, the executable's name),
// and opens the window with its design caption once the report is closed.
void WindowTest::withoutFiles() {
    QTemporaryDir empty;
    QProcess kvadrat;
    kvadrat.setWorkingDirectory(empty.path());
    // No data folder of the machine's stands in for the missing files.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), empty.path());
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), empty.path());
    kvadrat.setProcessEnvironment(environment);
    kvadrat.start(Program(), {});
    kvadrat.waitForStarted(5000);
    // Whatever fails below, the program does not outlive the test.
    const auto cleanup = qScopeGuard([&] {
        if (kvadrat.state() != QProcess::NotRunning) {
            kvadrat.kill();
            kvadrat.waitForFinished(5000);
        }
    });
    const xcb_window_t report = AwaitWindow(x_, root_, QStringLiteral("kvadrat"), kvadrat);
    QVERIFY2(report != 0, "without files, a box captioned \"kvadrat\" comes up");
    QVERIFY2(FindWindow(x_, root_, QStringLiteral("Form1")) == 0, "the window is not shown while the report is up");
    RequestClose(x_, report);
    const xcb_window_t window = AwaitWindow(x_, root_, QStringLiteral("Form1"), kvadrat);
    QVERIFY2(window != 0, "after the report the window opens with the caption \"Form1\"");
    RequestClose(x_, window);
    QVERIFY2(EndsWithZero(kvadrat), "and closing it ends the program with exit code 0");
}

void WindowTest::cleanupTestCase() { kvadrat::testing::StopProgram(kvadrat_); }

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return kvadrat::testing::ExecProgramTest(
        argc, argv, 4, "window_test <kvadrat> <data folder> <screenshot.png> <icon folder>",
        [&](QStringList arguments) { return WindowTest(app, std::move(arguments)); });
}

#include "window_test.moc"
