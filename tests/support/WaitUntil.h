// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The one way a test waits: the event loop runs until a condition holds,
// under a deadline that only a hang runs out, stretched on a slow machine as
// the rest of the suite's are.

#include <QTest>

#include <functional>

// A deadline against a hang (MIGUNOK_TEST_TIME_FACTOR, a whole number, 1
// unless set, stretches it).
inline int HangMs(int milliseconds = 60000)
{
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("MIGUNOK_TEST_TIME_FACTOR", &ok);
    return milliseconds * (ok && factor > 0 ? factor : 1);
}

// Runs the event loop until `condition` holds or `deadlineMs` has passed;
// true when it holds.
inline bool WaitUntil(const std::function<bool()> &condition, int deadlineMs = HangMs())
{
    return QTest::qWaitFor(condition, deadlineMs);
}
