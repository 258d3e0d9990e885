// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the desktop is told of a new personal record: whose, the lane count,
// the starting delay and the median reaction. Each figure stands after a
// colon ("полос: 5"), so that no word has to agree with a number.

#include "results/GameRecord.h"

#include <QString>

struct RecordNotice
{
    QString summary;  // one line, plain text
    QString body;     // no markup in it: only the program's words and figures
};

RecordNotice recordNotice(const StoredGame &game);
