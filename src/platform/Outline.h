// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QColor;
class QPainter;
class QRect;

// A one-pixel outline along the inside edge of rect, in logical pixels: it
// covers exactly the rectangle's border at any pixel density (two device
// pixels wide at a ratio of 2), where drawRect on the same integer rectangle
// would reach one pixel past its right and bottom edges.
void drawOutline(QPainter &painter, const QRect &rect, const QColor &color);
