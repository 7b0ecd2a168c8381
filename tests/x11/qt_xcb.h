// SPDX-License-Identifier: GPL-3.0-or-later
// The X connection of a test that runs on Qt's xcb platform.
#pragma once

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <cstdio>

namespace kvadrat::test {

// Null, with a line on standard error, on any other platform.
inline xcb_connection_t* QtXcbConnection(const QGuiApplication& app, const char* test) {
    auto* native = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!native) {
        std::fprintf(stderr, "%s needs the xcb platform\n", test);
        return nullptr;
    }
    return native->connection();
}

}  // namespace kvadrat::test
