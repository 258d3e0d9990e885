// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CaptionWidth.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Qt's own title bar on Wayland: a 3-pixel border at each side, and on the
// right three 18-pixel buttons 5 pixels apart, 8 pixels from the edge, that
// it draws whatever buttons the window asked for. The caption is clipped
// 5 pixels short of them.
constexpr int kBorder = 3;
constexpr int kButtonsAndGaps = 3 * 18 + 2 * 5 + 8 + 5;
constexpr int kCaptionPixels = 14;

// Follows the window's title bar: Qt changes it when the compositor's
// answer arrives, and then sends the window an update request (and an
// expose) to draw it anew.
class CaptionFit : public QObject
{
public:
    CaptionFit(QWidget *window, int contentWidth, std::function<void(int)> fit)
        : QObject(window), m_window(window), m_contentWidth(contentWidth), m_fit(std::move(fit))
    {
        window->installEventFilter(this);
        refit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            // The native window exists from the first show on.
            if (event->type() == QEvent::Show && m_window->windowHandle() && !m_watchesHandle) {
                m_window->windowHandle()->installEventFilter(this);
                m_watchesHandle = true;
                refit();
            }
        } else {
            switch (event->type()) {
            case QEvent::Expose:
            case QEvent::UpdateRequest:
            case QEvent::Resize:
                // Not resized in the middle of drawing it.
                QMetaObject::invokeMethod(this, &CaptionFit::refit, Qt::QueuedConnection);
                break;
            default: break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void refit()
    {
        const QWindow *handle = m_window->windowHandle();
        const bool own
            = drawsOwnTitleBar(QGuiApplication::platformName(),
                               handle && handle->handle() ? std::optional(handle->frameMargins()) : std::nullopt);
        if (m_own == own)
            return;
        m_own = own;
        m_fit(own ? std::max(m_contentWidth, ownTitleBarClientWidth(m_window->windowTitle())) : m_contentWidth);
    }

    QWidget *m_window;
    int m_contentWidth;
    std::function<void(int)> m_fit;
    std::optional<bool> m_own;
    bool m_watchesHandle = false;
};

}  // namespace

bool drawsOwnTitleBar(const QString &platformName, std::optional<QMargins> frameMargins)
{
    if (!platformName.startsWith(QLatin1String("wayland")))
        return false;
    return !frameMargins || frameMargins->top() > 0;
}

int ownTitleBarClientWidth(const QString &caption)
{
    // It centres the caption as measured in the application's font, then
    // draws it in 14-pixel letters from there.
    const int measured = QFontMetrics(QGuiApplication::font()).horizontalAdvance(caption);
    QFont drawn = QGuiApplication::font();
    drawn.setPixelSize(kCaptionPixels);
    const int drawnWidth = QFontMetrics(drawn).horizontalAdvance(caption);
    // (frame - measured) / 2 + drawn <= frame - buttons, for a frame of client + 2 borders.
    return 2 * drawnWidth - measured + 2 * kButtonsAndGaps - 2 * kBorder;
}

void fitCaptionWidth(QWidget *window, int contentWidth, std::function<void(int clientWidth)> fit)
{
    new CaptionFit(window, contentWidth, std::move(fit));
}
