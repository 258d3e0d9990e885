// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The real program's field as the X server holds it: one pixel of a lane
// read after every Damage event, and presses and keys sent through XTest.
// Only for a benchmark built with libX11, libXdamage and libXtst; include it
// last, since Xlib's macros (None, Bool, Status...) clash with Qt's names.

#include "Report.h"
#include "XServer.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <X11/Xlib.h>

namespace bench {

constexpr unsigned long kBlue = 0x0000ff;
constexpr unsigned long kRed = 0xff0000;
constexpr unsigned long kLime = 0x00ff00;
constexpr unsigned long kWhite = 0xffffff;

// The four lanes of the default game lie 36 px apart from the field's top
// (the bottom one at 118, 24 px high); all are centred on x = 300.
constexpr int kLaneX = 300;
constexpr int laneY(int lane)
{
    return 22 + 36 * lane;
}
constexpr int kBottomLane = 3;

// One pixel of a drawable, and a Damage event whenever the X server changes
// anything in that drawable.
class PixelWatch
{
public:
    PixelWatch(Display *display, int damageEvents, Drawable drawable, int x, int y);
    ~PixelWatch();
    PixelWatch(const PixelWatch &) = delete;
    PixelWatch &operator=(const PixelWatch &) = delete;

    // The pixel watched from now on; the Damage events stay those of the drawable.
    void moveTo(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    unsigned long pixel() const;

    // Waits for a change that leaves the pixel in a colour `accept` takes;
    // that colour, and in `when` the moment the change was reported. Empty
    // when none came in time.
    std::optional<unsigned long> waitFor(const std::function<bool(unsigned long)> &accept, int timeoutMs,
                                         Clock::time_point &when);

private:
    Display *m_display;
    int m_damageEvents;
    Drawable m_drawable;
    int m_x;
    int m_y;
    unsigned long m_damage = 0;
};

// The program started in `dir` with that delay, named, with its game window
// up; drives and watches it on one X connection.
class ProgramOnScreen
{
public:
    ProgramOnScreen() = default;
    ~ProgramOnScreen();
    ProgramOnScreen(const ProgramOnScreen &) = delete;
    ProgramOnScreen &operator=(const ProgramOnScreen &) = delete;

    bool start(XServer &server, const QString &exe, const QString &dir, int interval, QString &error);

    // The bottom lane's pixel as the screen has it: the root window, which
    // the compositor paints, or else the game window itself.
    std::unique_ptr<PixelWatch> watchLane(bool onRoot) const;
    // Where a lane (counted from the top) is in the game window.
    void watchLaneOf(PixelWatch &watch, int lane) const { watch.moveTo(kLaneX, m_fieldTop + laneY(lane)); }

    // F2 with the pointer over the field: a new game.
    void newGame() const;
    // A click on the field; the moment just before it was sent.
    Clock::time_point press() const;
    // Waits for the box the program shows over its game window (a game it
    // could not record is told in one) and closes it with Enter; false when
    // none came.
    bool closeBox(const XServer &server) const;

    bool running() const { return m_program && m_program->running(); }
    qint64 pid() const { return m_program ? m_program->pid() : 0; }

private:
    int findFieldTop() const;

    std::unique_ptr<RunningProgram> m_program;
    Display *m_display = nullptr;
    int m_damageEvents = 0;
    Window m_window = 0;
    int m_fieldTop = -1;
    int m_screenX = 0;
    int m_screenY = 0;
};

}  // namespace bench
