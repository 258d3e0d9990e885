// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QString>

// The game's icon, named appId: the one installed in the desktop's icon theme
// when there is one, else the same pictures built into the program, so that
// a copy run from its build folder or a USB stick shows it too.
QIcon applicationIcon(const QString &appId);

// The built-in pictures alone.
QIcon builtInApplicationIcon();
