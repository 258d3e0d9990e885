// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/WaylandHints.h"

#ifdef MIGUNOK_PLASMA_SHELL

#include "qwayland-plasma-shell.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWaylandClientExtensionTemplate>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <memory>

namespace {

class PlasmaShell : public QWaylandClientExtensionTemplate<PlasmaShell>, public QtWayland::org_kde_plasma_shell
{
public:
    // Version 5 is the first that can keep a window out of the switcher.
    PlasmaShell() : QWaylandClientExtensionTemplate<PlasmaShell>(5) { initialize(); }
};

class PlasmaSurface : public QtWayland::org_kde_plasma_surface
{
public:
    explicit PlasmaSurface(struct ::org_kde_plasma_surface *surface) : QtWayland::org_kde_plasma_surface(surface) { }
    ~PlasmaSurface() override { destroy(); }
};

PlasmaShell *plasmaShell()
{
    // Bound once for the application, on its Wayland connection.
    static auto *shell = new PlasmaShell;
    return shell->isActive() ? shell : nullptr;
}

class OutOfTheWay : public QObject
{
public:
    explicit OutOfTheWay(QWidget *window) : QObject(window), m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt makes the window's surface anew at each showing, right after
        // this event and before the compositor first sees it drawn.
        if (watched == m_window && event->type() == QEvent::Show)
            QMetaObject::invokeMethod(this, &OutOfTheWay::tell, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void tell()
    {
        PlasmaShell *shell = plasmaShell();
        QWindow *handle = m_window->windowHandle();
        if (!shell || !handle || !m_window->isVisible())
            return;
        auto *surface = static_cast<struct ::wl_surface *>(
            QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", handle));
        if (!surface || surface == m_surface)
            return;
        m_surface = surface;
        m_plasmaSurface = std::make_unique<PlasmaSurface>(shell->get_surface(surface));
        // An on-screen display is never given the keyboard. KWin would place
        // it low on the screen: it goes in the middle instead, where such a
        // window stands under X11 (Qt's idea of where a Wayland window
        // stands is lost once it has been hidden).
        m_plasmaSurface->set_role(QtWayland::org_kde_plasma_surface::role_onscreendisplay);
        if (const QScreen *screen = handle->screen()) {
            QRect frame(QPoint(), m_window->size());
            frame.moveCenter(screen->availableGeometry().center());
            m_plasmaSurface->set_position(frame.x(), frame.y());
        }
        m_plasmaSurface->set_skip_taskbar(1);
        m_plasmaSurface->set_skip_switcher(1);
    }

    QWidget *m_window;
    struct ::wl_surface *m_surface = nullptr;
    std::unique_ptr<PlasmaSurface> m_plasmaSurface;
};

}  // namespace

void keepOutOfTheWay(QWidget *window)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        new OutOfTheWay(window);
}

#else

// Built without KDE's protocol files: KWin's Wayland then treats the picture
// as an ordinary window.
void keepOutOfTheWay(QWidget *) { }

#endif
