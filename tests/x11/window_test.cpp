// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the real program under an X server, finds its window, takes a
// screenshot and checks what the user would see, then closes the window the
// way a window manager does and expects exit code 0. Then starts it once
// more where its files are missing.
//
//   window_test <kvadrat> <data folder> <screenshot.png> <icon folder>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <signal.h>
#include <xcb/xcb.h>

#include "qt_xcb.h"
#include "x11_close.h"

#include "screen_pixels.h"

namespace {

using kvadrat::testing::Count;
using kvadrat::testing::Near;

using kvadrat::test::Atom;
using kvadrat::test::SendDeleteWindow;

int failures = 0;

void Check(bool ok, const QString& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", qPrintable(what));
    if (!ok) ++failures;
}

QString WindowName(xcb_connection_t* x, xcb_window_t window) {
    const xcb_atom_t net_wm_name = Atom(x, "_NET_WM_NAME"), utf8 = Atom(x, "UTF8_STRING");
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, net_wm_name, utf8, 0, 256), nullptr);
    QString name;
    if (reply) name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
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
                std::memcpy(image.scanLine(row), data + i + std::size_t(row) * std::size_t(width), std::size_t(width) * 4);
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

// Started where its assignment file is missing, the program shows the failure
// report on its own first (captioned with its title, the executable's name),
// and opens the window with its design caption once the report is closed.
void StartWithoutFiles(xcb_connection_t* x, xcb_window_t root, const QString& program) {
    QTemporaryDir empty;
    QProcess kvadrat;
    kvadrat.setWorkingDirectory(empty.path());
    // No data folder of the machine's stands in for the missing files.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), empty.path());
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), empty.path());
    kvadrat.setProcessEnvironment(environment);
    kvadrat.start(program, {});
    kvadrat.waitForStarted(5000);
    const xcb_window_t report = AwaitWindow(x, root, QStringLiteral("kvadrat"), kvadrat);
    Check(report != 0, QStringLiteral("without files, a box captioned \"kvadrat\" comes up"));
    Check(FindWindow(x, root, QStringLiteral("Form1")) == 0, QStringLiteral("the window is not shown while the report is up"));
    if (report) RequestClose(x, report);
    const xcb_window_t window = AwaitWindow(x, root, QStringLiteral("Form1"), kvadrat);
    Check(window != 0, QStringLiteral("after the report the window opens with the caption \"Form1\""));
    if (window) RequestClose(x, window);
    Check(EndsWithZero(kvadrat), QStringLiteral("and closing it ends the program with exit code 0"));
}

// A session's end sends SIGTERM: the window closes as if the user closed it
// and the program ends with 0.
void EndBySigterm(xcb_connection_t* x, xcb_window_t root, const QString& program, const QString& folder) {
    QProcess kvadrat;
    kvadrat.setWorkingDirectory(folder);
    kvadrat.start(program, {});
    kvadrat.waitForStarted(5000);
    const QString title = QStringLiteral("Kvadratická rovnice");
    const xcb_window_t window = AwaitWindow(x, root, title, kvadrat);
    Check(window != 0, QStringLiteral("started again, the window appears"));
    ::kill(pid_t(kvadrat.processId()), SIGTERM);
    Check(EndsWithZero(kvadrat), QStringLiteral("SIGTERM ends the program with exit code 0"));
    Check(FindWindow(x, root, title) == 0, QStringLiteral("and its window is gone"));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: window_test <kvadrat> <data folder> <screenshot.png> <icon folder>\n");
        return 2;
    }
    xcb_connection_t* x = kvadrat::test::QtXcbConnection(app, "window_test");
    if (!x) return 2;
    const xcb_window_t root = kvadrat::test::RootWindow(x);

    // The program finds its files in the folder it is started in.
    QTemporaryDir folder;
    for (const QString& name : QDir(argv[2]).entryList({QStringLiteral("t14_*.txt")}, QDir::Files))
        QFile::copy(QDir(argv[2]).filePath(name), folder.filePath(name));

    QProcess kvadrat;
    kvadrat.setWorkingDirectory(folder.path());
    kvadrat.setProcessChannelMode(QProcess::ForwardedChannels);
    kvadrat.start(QString::fromLocal8Bit(argv[1]), {});
    Check(kvadrat.waitForStarted(5000), QStringLiteral("the program starts"));

    const QString title = QStringLiteral("Kvadratická rovnice");
    const xcb_window_t window = AwaitWindow(x, root, title, kvadrat);
    Check(window != 0, QStringLiteral("a window titled \"%1\" appears").arg(title));
    if (!window) {
        kvadrat.kill();
        return 1;
    }
    // Long enough for the first few banner characters, short of a full pass.
    Wait(1000);

    xcb_translate_coordinates_reply_t* place =
        xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, window, root, 0, 0), nullptr);
    const QPoint origin(place ? place->dst_x : 0, place ? place->dst_y : 0);
    free(place);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    const QSize client(geometry ? geometry->width : 0, geometry ? geometry->height : 0);
    free(geometry);
    const auto frame = FrameExtents(x, window);
    const QSize outer = frame ? client + QSize(int((*frame)[0] + (*frame)[1]), int((*frame)[2] + (*frame)[3])) : client;
    Check(outer == QSize(800, 600), QStringLiteral("the window is 800 × 600 %1 (client %2 × %3)")
                                        .arg(frame ? QStringLiteral("with its frame") : QStringLiteral("without a frame"))
                                        .arg(client.width())
                                        .arg(client.height()));
    const QImage shot = app.primaryScreen()->grabWindow(0).toImage();
    // The window as the user sees it, frame included.
    const QPoint frame_origin = frame ? origin - QPoint(int((*frame)[0]), int((*frame)[2])) : origin;
    Check(shot.copy(QRect(frame_origin, outer)).save(QString::fromLocal8Bit(argv[3])),
          QStringLiteral("screenshot saved to %1").arg(argv[3]));

    const QColor yellow(255, 255, 128), white(255, 255, 255);
    const QColor window_colour = QGuiApplication::palette().color(QPalette::Window);
    const QColor text_colour = QGuiApplication::palette().color(QPalette::WindowText);
    const auto at = [&](int cx, int cy) { return shot.pixelColor(origin + QPoint(cx, cy)); };

    Check(at(363, 548) == yellow, QStringLiteral("the assignment panel is light yellow"));
    Check(Count(shot, origin, QRect(10, 234, 357, 317),
                [](QColor c) { return c.blue() > 200 && c.red() < 100 && c.green() < 100; }) > 200,
          QStringLiteral("the assignment is written in blue"));
    Check(at(780, 548) == white, QStringLiteral("the instruction panel is white"));
    Check(at(372, 300) == window_colour, QStringLiteral("the window between the panels has its own colour"));
    Check(Count(shot, origin, QRect(377, 10, 405, 60), [&](QColor c) { return Near(c, text_colour, 40); }) > 50,
          QStringLiteral("the instruction is written in the window's text colour"));

    // The banner: character k has its cell at x = 250 + 14k, y = 552 in an
    // 800 × 600 window; with no window manager the client area is the window.
    const auto dark_in_cell = [&](int k) {
        return Count(shot, origin, QRect(250 + 14 * k, 553, 7, 12), [&](QColor c) { return Near(c, text_colour, 60); });
    };
    for (int k = 1; k <= 3; ++k)
        Check(dark_in_cell(k) > 3, QStringLiteral("banner character %1 is typed at x = %2").arg(k).arg(250 + 14 * k));
    Check(Count(shot, origin, QRect(250 + 14 + 8, 553, 5, 12), [&](QColor c) { return !Near(c, window_colour, 8); }) == 0,
          QStringLiteral("the window colour lies between banner characters 1 and 2"));

    // A resize keeps what the banner typed until that part is painted again;
    // only the uncovered strips are painted, in the window's colour. The
    // characters typed next go to the new place, below the strip checked.
    // The user resizes through a window manager; without one the window
    // keeps to its 800 × 600.
    if (frame) {
        const QImage typed = app.primaryScreen()->grabWindow(0).toImage();
        const QSize grown = client + QSize(100, 60);
        const std::uint32_t size[] = {std::uint32_t(grown.width()), std::uint32_t(grown.height())};
        xcb_configure_window(x, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(x);
        // The characters typed after the resize go below the bottom strip.
        const int banner_top = grown.height() + (outer.height() - client.height()) - 48;
        const QRect right_strip(client.width(), 0, 100, grown.height());
        const QRect bottom_strip(0, client.height(), grown.width(), banner_top - client.height());
        const auto plain = [&](QColor c) { return Near(c, window_colour, 0); };
        const auto strips_plain = [&](const QImage& image) {
            return Count(image, origin, right_strip, plain) == right_strip.width() * right_strip.height() &&
                   Count(image, origin, bottom_strip, plain) == bottom_strip.width() * bottom_strip.height();
        };
        QSize resized_client;
        QImage resized;
        QElapsedTimer waited;
        waited.start();
        do {
            Wait(50);
            xcb_get_geometry_reply_t* now = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
            resized_client = QSize(now ? now->width : 0, now ? now->height : 0);
            free(now);
            resized = app.primaryScreen()->grabWindow(0).toImage();
        } while ((resized_client != grown || !strips_plain(resized)) && waited.elapsed() < 5000);
        Check(resized_client == grown, QStringLiteral("the window grows to %1 × %2").arg(grown.width()).arg(grown.height()));
        Check(strips_plain(resized), QStringLiteral("the uncovered strips are painted in the window's colour"));
        // In the window's text colour or, if the second pass has begun, a shade of red.
        const QRect first_three(250 + 14, 553, 14 * 3, 12);
        Check(Count(typed, origin, first_three, [&](QColor c) { return !Near(c, window_colour, 60); }) > 3,
              QStringLiteral("banner characters 1 to 3 were typed before the resize"));
        int moved = 0;
        for (int cy = first_three.top(); cy <= first_three.bottom(); ++cy)
            for (int cx = first_three.left(); cx <= first_three.right(); ++cx)
                moved += typed.pixelColor(origin + QPoint(cx, cy)) != resized.pixelColor(origin + QPoint(cx, cy));
        Check(moved == 0, QStringLiteral("after the resize banner characters 1 to 3 are still there (%1 pixels differ)")
                              .arg(moved));
    }

    // The taskbar's icon: every size the build drew, as drawn.
    const std::map<int, QImage> icons = WindowIcons(x, window);
    for (const int size : {16, 24, 32, 48, 256}) {
        const QImage drawn = QImage(QStringLiteral("%1/%2x%2/apps/%3.png").arg(QString::fromLocal8Bit(argv[4])).arg(size)
                                        .arg(QStringLiteral(KVADRAT_APP_ID)))
                                 .convertToFormat(QImage::Format_ARGB32);
        const auto icon = icons.find(size);
        int differing = -1;
        if (icon != icons.end() && !drawn.isNull() && icon->second.size() == drawn.size()) {
            differing = 0;
            for (int py = 0; py < size; ++py)
                for (int px = 0; px < size; ++px) {
                    const QColor a = icon->second.pixelColor(px, py), b = drawn.pixelColor(px, py);
                    if (std::abs(a.alpha() - b.alpha()) > 2 || (b.alpha() > 16 && !Near(a, b, 4))) ++differing;
                }
        }
        Check(differing == 0, QStringLiteral("the window offers its %1 × %1 icon to the taskbar").arg(size));
    }

    RequestClose(x, window);
    Check(EndsWithZero(kvadrat), QStringLiteral("closing the window ends the program with exit code 0"));

    EndBySigterm(x, root, QString::fromLocal8Bit(argv[1]), folder.path());
    StartWithoutFiles(x, root, QString::fromLocal8Bit(argv[1]));
    return failures == 0 ? 0 : 1;
}
