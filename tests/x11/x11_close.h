// SPDX-License-Identifier: GPL-3.0-or-later
// What the X11 tests share: atoms by name, and asking a window to close the
// way a window manager does.
#pragma once

#include <xcb/xcb.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kvadrat::test {

inline xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Sends WM_DELETE_WINDOW; the caller flushes or makes a round trip.
inline void SendDeleteWindow(xcb_connection_t* x, xcb_window_t window) {
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = window;
    close.type = Atom(x, "WM_PROTOCOLS");
    close.data.data32[0] = Atom(x, "WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
}

// The root window of the connection's first screen.
inline xcb_window_t RootWindow(xcb_connection_t* x) { return xcb_setup_roots_iterator(xcb_get_setup(x)).data->root; }

}  // namespace kvadrat::test
