// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a screenshot of the real window: colours compared with a tolerance,
// since compositors and fonts may shade a pixel slightly differently.
#pragma once

#include <QColor>
#include <QImage>
#include <QMetaType>
#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace kvadrat::testing {

// What a row asks of each pixel of its area.
using PixelTest = std::function<bool(QColor)>;

inline bool Near(QColor a, QColor b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// How many pixels of the rectangle (client coordinates) pass the test.
inline int Count(const QImage& shot, QPoint origin, QRect area, const PixelTest& test) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(shot.pixelColor(origin + QPoint(x, y)))) ++count;
    return count;
}

// Empty when least <= count <= most, else what the failed row reports.
inline QString CountOutside(int count, QRect area, int least, int most) {
    if (count >= least && count <= most) return {};
    const int pixels = area.width() * area.height();
    return QStringLiteral("%1 pixels of %2 pass, %3 to %4 expected")
        .arg(count)
        .arg(pixels)
        .arg(least)
        .arg(std::min(most, pixels));
}

}  // namespace kvadrat::testing

Q_DECLARE_METATYPE(kvadrat::testing::PixelTest)
