// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// The program's name, shown as the title of its windows and files.
QString applicationTitle();

// A plain message box with one "OK" button over `parent`, the window it
// concerns (it is modal to that window, and a compositor keeps it above
// it); an empty caption becomes the application title. Returns at once:
// the box deletes itself when it is closed, and says so by finished().
QMessageBox *showMessageBox(const QString &caption, const QString &message, QWidget *parent = nullptr);

// The standard error box: the error icon, one "OK" button and the
// application title, over `parent`. Returns at once, as above.
QMessageBox *showErrorBox(const QString &message, QWidget *parent = nullptr);
