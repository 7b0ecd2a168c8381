// SPDX-License-Identifier: GPL-3.0-or-later
// Saves one X11 window's picture as PNG: the cross-built program's screenshot,
// taken by the build machine's Qt.
//
//   grab_window <window id> <file.png>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: grab_window <window id> <file.png>\n");
        return 2;
    }
    const WId window = std::strtoul(argv[1], nullptr, 0);
    const QImage shot = app.primaryScreen()->grabWindow(window).toImage();
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "grab_window: no picture of window %s saved\n", argv[1]);
        return 1;
    }
    return 0;
}
