// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a screenshot of the real window: colours compared with a tolerance,
// since compositors and fonts may shade a pixel slightly differently.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdlib>
#include <functional>

namespace kvadrat::testing {

inline bool Near(QColor a, QColor b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// How many pixels of the rectangle (client coordinates) pass the test.
inline int Count(const QImage& shot, QPoint origin, QRect area, const std::function<bool(QColor)>& test) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(shot.pixelColor(origin + QPoint(x, y)))) ++count;
    return count;
}

}  // namespace kvadrat::testing
