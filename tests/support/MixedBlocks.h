// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Tells letters drawn at device resolution from letters drawn at logical size
// and magnified, in an image with a device pixel ratio of 2.

#include <QImage>
#include <QRect>

// The 2 x 2 blocks of device pixels inside the logical rectangle whose four
// pixels are not all of one colour: none where a picture was drawn at logical
// size and magnified twice, many across letters drawn at device resolution.
inline int mixedBlocks(const QImage &image, const QRect &logicalArea)
{
    int mixed = 0;
    for (int y = logicalArea.top() * 2; y < (logicalArea.bottom() + 1) * 2; y += 2)
        for (int x = logicalArea.left() * 2; x < (logicalArea.right() + 1) * 2; x += 2) {
            const QRgb p = image.pixel(x, y);
            mixed += image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p;
        }
    return mixed;
}
