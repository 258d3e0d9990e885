// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ScreenCenter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Asked of the window system each time: the widget's own frame geometry is
// a copy that a window manager framing the window in place does not update.
QMargins frameMarginsOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Watches one window: centres it at each show, then looks at its frame for a
// short while, since a window manager frames a window only after it is mapped.
class ShowCentring : public QObject
{
public:
    explicit ShowCentring(QWidget *window) : QObject(window), m_window(window)
    {
        m_frameWatch.setInterval(kWatchInterval);
        connect(&m_frameWatch, &QTimer::timeout, this, &ShowCentring::checkFrame);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show) {
                centre();
                m_watchTicks = 0;
                m_overruled = false;
                m_frameWatch.start();
            } else if (event->type() == QEvent::Hide) {
                m_frameWatch.stop();
            }
        }
        return false;
    }

private:
    // A window manager frames a new window within a few event loop turns;
    // one that has not done so in a second is taken to draw no frame.
    static constexpr int kWatchInterval = 20;
    static constexpr int kWatchTicks = 50;
    // Further than a frame's gravity or rounding could take it.
    static constexpr int kPlacedElsewhere = 8;

    void centre()
    {
        m_centredWith = frameMarginsOf(m_window);
        moveToScreenCenter(m_window);
        m_centredAt = m_window->geometry().topLeft();
    }

    void checkFrame()
    {
        if (++m_watchTicks >= kWatchTicks)
            m_frameWatch.stop();
        // Only a frame of a new size moves the window: a player who drags it
        // away in the meantime keeps it where it was put. A window manager
        // that placed the window itself, elsewhere (KWin on a loaded machine,
        // now and then, as if the window had no size yet), is overruled
        // once, and only then.
        const bool placedElsewhere
            = !m_overruled && (m_window->geometry().topLeft() - m_centredAt).manhattanLength() > kPlacedElsewhere;
        if (placedElsewhere)
            m_overruled = true;
        if (placedElsewhere || frameMarginsOf(m_window) != m_centredWith)
            centre();
    }

    QWidget *m_window;
    QTimer m_frameWatch;
    int m_watchTicks = 0;
    bool m_overruled = false;
    QMargins m_centredWith;
    QPoint m_centredAt;
};

}  // namespace

void moveToScreenCenter(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins margins = frameMarginsOf(window);
    const QSize frame = window->size().grownBy(margins);
    // A window larger than the free area keeps its top-left corner on it, so
    // that its menu and title bar stay within reach on a small screen.
    const QPoint frameAt(area.x() + std::max(0, (area.width() - frame.width()) / 2),
                         area.y() + std::max(0, (area.height() - frame.height()) / 2));
    // The client area's place, which does not depend on what the widget
    // believes its frame to be.
    window->setGeometry(QRect(frameAt + QPoint(margins.left(), margins.top()), window->size()));
}

void centreWhenShown(QWidget *window)
{
    new ShowCentring(window);
}
