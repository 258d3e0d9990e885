// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CaptionWidth.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>

namespace {

// Qt's own title bar on Wayland: a 3-pixel border at each side, and on the
// right three 18-pixel buttons 5 pixels apart, 8 pixels from the edge, that
// it draws whatever buttons the window asked for. The caption is clipped
// 5 pixels short of them.
constexpr int kBorder = 3;
constexpr int kButtonsAndGaps = 3 * 18 + 2 * 5 + 8 + 5;
constexpr int kCaptionPixels = 14;

}  // namespace

int captionClientWidth(const QString &caption)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return 0;
    // It centres the caption as measured in the application's font, then
    // draws it in 14-pixel letters from there.
    const int measured = QFontMetrics(QGuiApplication::font()).horizontalAdvance(caption);
    QFont drawn = QGuiApplication::font();
    drawn.setPixelSize(kCaptionPixels);
    const int drawnWidth = QFontMetrics(drawn).horizontalAdvance(caption);
    // (frame - measured) / 2 + drawn <= frame - buttons, for a frame of client + 2 borders.
    return 2 * drawnWidth - measured + 2 * kButtonsAndGaps - 2 * kBorder;
}
