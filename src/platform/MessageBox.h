// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QWidget;

// The program's name, shown as the title of its windows and files.
QString applicationTitle();

// A plain message box with one "OK" button over `parent`, the window it
// concerns (a compositor keeps it above that window); an empty caption
// becomes the application title. Returns when the box is closed.
void showMessageBox(const QString &caption, const QString &message, QWidget *parent = nullptr);

// The standard error box: the error icon, one "OK" button and the
// application title, over `parent`. Returns when the box is closed.
void showErrorBox(const QString &message, QWidget *parent = nullptr);
