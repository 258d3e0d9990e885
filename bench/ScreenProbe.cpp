// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Built only where the X development files are (bench/CMakeLists.txt).
#if MIGUNOK_BENCH_SCREEN

#include "SettingsFileText.h"

#include <QFile>
#include <QThread>

#include <cmath>

// Last: Xlib's macros (None, Bool, Status...) would clash with Qt's names.
#include "ScreenProbe.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

namespace bench {

// Starts the game under a private X server, finds its field by looking for white pixels, and then
// measures when one pixel changes colour. ProgramOnScreen::start must succeed before the other
// steps, since it opens the one connection and works out the coordinates that watching and input
// share. A caller takes a PixelWatch from watchLane, sends input with newGame or press, and lets
// waitFor turn Damage events into a colour and a time. Window searches and the typing of the name
// go through the XServer helper instead.
PixelWatch::PixelWatch(Display *display, int damageEvents, Drawable drawable, int x, int y)
    : m_display(display), m_damageEvents(damageEvents), m_drawable(drawable), m_x(x), m_y(y)
{
    // NonEmpty reports only the step from no damage to some, so after one event the server stays
    // silent until waitFor subtracts the damage. The XSync makes sure the server has handled the
    // request before any input is sent.
    m_damage = XDamageCreate(display, drawable, XDamageReportNonEmpty);
    XSync(display, False);
}

PixelWatch::~PixelWatch()
{
    XDamageDestroy(m_display, m_damage);
}

unsigned long PixelWatch::pixel() const
{
    XImage *image = XGetImage(m_display, m_drawable, m_x, m_y, 1, 1, AllPlanes, ZPixmap);
    // A failed read gives a value above the 24-bit range, so it equals none of the colour
    // constants.
    if (!image)
        return ~0UL;
    const unsigned long value = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return value;
}

std::optional<unsigned long> PixelWatch::waitFor(const std::function<bool(unsigned long)> &accept, int timeoutMs,
                                                 Clock::time_point &when)
{
    const auto start = Clock::now();
    pollfd fd {ConnectionNumber(m_display), POLLIN, 0};
    for (;;) {
        bool damaged = false;
        // Taken before the queue is drained and the pixel fetched, so the time of that round trip
        // is not counted in the result.
        const auto seen = Clock::now();
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            damaged |= event.type == m_damageEvents + XDamageNotify;
        }
        if (damaged) {
            // Clear first, read second: a change that lands after the subtraction raises a new
            // event. In the opposite order, a change between the read and the subtraction would be
            // wiped out unseen.
            XDamageSubtract(m_display, m_damage, 0, 0);
            const unsigned long value = pixel();
            if (accept(value)) {
                when = seen;
                return value;
            }
        }
        const double left = timeoutMs - MsSince(start);
        if (left <= 0)
            return std::nullopt;
        // The pixel's read is a round trip, and Xlib keeps whatever events
        // came in meanwhile in its own queue, where the socket's poll never
        // sees them: only an empty queue (with the subtraction sent) is
        // waited on.
        if (XEventsQueued(m_display, QueuedAfterFlush) == 0)
            poll(&fd, 1, int(std::ceil(left)));
    }
}

bool ProgramOnScreen::start(XServer &server, const QString &exe, const QString &dir, int interval, QString &error)
{
    QFile settings(dir + QStringLiteral("/Программа.ini"));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(settingsFileBytes(4, interval)) < 0) {
        error = QStringLiteral("could not write the settings file");
        return false;
    }
    // Closing writes out QFile's buffer, so the settings are in the file before the program
    // starts.
    settings.close();
    m_program = std::make_unique<RunningProgram>(server, exe);
    const QString prompt = server.waitWindow(QStringLiteral("^Ввод имени$"), kHangMs, m_program->pid());
    if (prompt.isEmpty()) {
        error = QStringLiteral("the name prompt did not appear");
        return false;
    }
    server.xdotool({"windowfocus", "--sync", prompt});
    QThread::msleep(300);
    server.xdotool({"type", "--delay", "60", "Probe"});
    server.xdotool({"key", "Return"});
    const QString game = server.waitWindow(QStringLiteral("^Мигунок$"), kHangMs, m_program->pid());
    // Both conditions matter: while the prompt is still up, it could take the input meant for the
    // game.
    if (game.isEmpty() || !server.waitGone(QStringLiteral("^Ввод имени$"), kHangMs, m_program->pid())) {
        error = QStringLiteral("the game window did not appear");
        return false;
    }
    m_window = game.toULong();
    m_display = XOpenDisplay(server.environment().value(QStringLiteral("DISPLAY")).toLocal8Bit().constData());
    if (!m_display) {
        error = QStringLiteral("could not connect to the X server");
        return false;
    }
    int errorBase = 0, major = 0, minor = 0, eventBase = 0;
    if (!XDamageQueryExtension(m_display, &m_damageEvents, &errorBase)
        || !XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor)) {
        error = QStringLiteral("the X server lacks Damage or XTest");
        return false;
    }
    // The welcome screen has drawn: the field is the white below the menu bar.
    QThread::msleep(500);
    m_fieldTop = findFieldTop();
    if (m_fieldTop < 0) {
        error = QStringLiteral("found no field in the game window");
        return false;
    }
    Window child = 0;
    // Lane 3 gives laneY 22 + 36 * 3 = 130, so with a field top of 25 the window point is (300,
    // 155). The root coordinates are worked out once, so the window must not move afterwards.
    if (!XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), kLaneX,
                               m_fieldTop + laneY(kBottomLane), &m_screenX, &m_screenY, &child)) {
        error = QStringLiteral("could not place the game window on the screen");
        return false;
    }
    return true;
}

// Each PixelWatch from watchLane must be destroyed before this object, as its destructor still
// uses the connection closed here.
ProgramOnScreen::~ProgramOnScreen()
{
    if (m_display)
        XCloseDisplay(m_display);
}

std::unique_ptr<PixelWatch> ProgramOnScreen::watchLane(bool onRoot) const
{
    if (onRoot)
        return std::make_unique<PixelWatch>(m_display, m_damageEvents, DefaultRootWindow(m_display), m_screenX,
                                            m_screenY);
    return std::make_unique<PixelWatch>(m_display, m_damageEvents, m_window, kLaneX, m_fieldTop + laneY(kBottomLane));
}

// Leaves the pointer on the bottom lane, which press relies on because it sends no motion of its
// own. Returns without waiting for the new game to be drawn.
void ProgramOnScreen::newGame() const
{
    XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), m_screenX, m_screenY, CurrentTime);
    const KeyCode f2 = XKeysymToKeycode(m_display, XK_F2);
    XTestFakeKeyEvent(m_display, f2, True, CurrentTime);
    XTestFakeKeyEvent(m_display, f2, False, CurrentTime);
    XFlush(m_display);
}

Clock::time_point ProgramOnScreen::press() const
{
    const auto sent = Clock::now();
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    // Nothing here waits for a reply, so without the flush the click could sit in Xlib's buffer.
    XFlush(m_display);
    return sent;
}

// The box carries the same title as the game window, so it is told apart by leaving out the game's
// own id. The result is also false if the box is still there when the wait after Enter runs out.
bool ProgramOnScreen::closeBox(const XServer &server) const
{
    const QString game = QString::number(m_window);
    const auto boxes = [&] {
        QStringList found = server.windows(QStringLiteral("^Мигунок$"), pid());
        found.removeAll(game);
        return found;
    };
    QStringList found;
    if (!waitUntil(kHangMs, [&] { return !(found = boxes()).isEmpty(); }))
        return false;
    server.xdotool({"windowfocus", "--sync", found.first()});
    server.xdotool({"key", "Return"});
    return waitUntil(kHangMs, [&] { return boxes().isEmpty(); });
}

int ProgramOnScreen::findFieldTop() const
{
    // Left of the greeting, the field's white runs from its top to 500 px down.
    XImage *column = XGetImage(m_display, m_window, 10, 0, 1, 200, AllPlanes, ZPixmap);
    if (!column)
        return -1;
    int top = -1;
    // Takes the first row that starts 100 white pixels in a line, so shorter white stretches above
    // the field are passed over. If rows 0 to 24 are not white and the rest are, the answer is 25.
    // Tops from 0 to 99 can be found; otherwise -1 is returned.
    for (int y = 0; y + 100 < 200 && top < 0; ++y) {
        bool white = true;
        for (int i = 0; i < 100 && white; ++i)
            white = (XGetPixel(column, 0, y + i) & 0xffffff) == kWhite;
        if (white)
            top = y;
    }
    XDestroyImage(column);
    return top;
}

}  // namespace bench

#endif
