// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One private folder for the whole fuzzing run, removed at exit.

#include <QString>
#include <QTemporaryDir>

inline QString FuzzFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}
