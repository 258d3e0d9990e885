// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/KeyboardHandBack.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QString>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<quint16>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The property of the window as bytes; empty where it has none.
QByteArray propertyOf(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    xcb_get_property_reply_t *reply
        = xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr);
    QByteArray value;
    if (reply && reply->type == type)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// The name the X11 window manager gives itself (_NET_WM_NAME of its
// _NET_SUPPORTING_WM_CHECK window: "KWin", "GNOME Shell", "Openbox"); empty
// off X11 or where none says.
QString x11WindowManagerName()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    const xcb_atom_t check = atomNamed(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t name = atomNamed(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atomNamed(connection, "UTF8_STRING");
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE || !screen)
        return {};
    const QByteArray id = propertyOf(connection, screen->root, check, XCB_ATOM_WINDOW);
    if (id.size() != sizeof(xcb_window_t))
        return {};
    xcb_window_t wmWindow;
    std::memcpy(&wmWindow, id.constData(), sizeof wmWindow);
    return QString::fromUtf8(propertyOf(connection, wmWindow, name, utf8));
}

// Whether a click on a window leaves the keyboard with its modal dialog
// without the program asking.
bool desktopKeepsKeyboardWithDialogs()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    // Asked once: the window manager is not replaced under a running game.
    static const bool keeps = x11WindowManagerName() != QLatin1String("KWin");
    return keeps;
}

}  // namespace

void handKeyboardBackToDialog(QWidget *window, const QEvent *event)
{
    if (event->type() != QEvent::ActivationChange || !window->isActiveWindow() || desktopKeepsKeyboardWithDialogs())
        return;
    // Only while the window still has the keyboard when the request would
    // go out: KWin at times hands it back to the dialog itself, and a second
    // request arriving late would only race it.
    QMetaObject::invokeMethod(
        window,
        [window] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (dialog && dialog->isVisible() && !dialog->isActiveWindow() && window->isActiveWindow())
                dialog->activateWindow();
        },
        Qt::QueuedConnection);
}
