// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The ranges the settings dialog keeps the two values within when it
// applies them. Only the dialog writes a settings line to the history log,
// so every such line the program wrote holds values within them; the
// settings file itself may hold others (a hand-edited one is used as it is).

#include <QtGlobal>

inline constexpr qint32 kMinLanes = 3;
inline constexpr qint32 kMaxLanes = 12;
inline constexpr qint32 kMinInterval = 10;
inline constexpr qint32 kMaxInterval = 500;

inline bool isAppliedLaneCount(qint64 lanes)
{
    return lanes >= kMinLanes && lanes <= kMaxLanes;
}

// 0 is the random delay.
inline bool isAppliedInterval(qint64 interval)
{
    return interval == 0 || (interval >= kMinInterval && interval <= kMaxInterval);
}
