// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SplashScreenType.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // The 0 has the server create the atom if no client has named it yet.
    const xcb_intern_atom_cookie_t cookie
        = xcb_intern_atom(connection, 0, static_cast<quint16>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // The caller owns an xcb reply; freeing null, when the request failed, does nothing.
    std::free(reply);
    return atom;
}

}  // namespace

void typeAsSplashScreen(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The interface is null when Qt runs on another platform; there Qt's own splash screen type is
    // used.
    if (!x11 || !x11->connection()) {
        window->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
        return;
    }
    // Set before winId() creates the window: changing flags later could replace it and lose the
    // property written below.
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Qt types the window when it makes it, and not again when it shows it.
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_connection_t *connection = x11->connection();
    const xcb_atom_t type = internAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t splash = internAtom(connection, "_NET_WM_WINDOW_TYPE_SPLASH");
    if (type == XCB_ATOM_NONE || splash == XCB_ATOM_NONE)
        return;
    // Replaces the whole list of types with this one 32-bit atom.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, 1, &splash);
    // xcb only queues the request; this sends it.
    xcb_flush(connection);
}
