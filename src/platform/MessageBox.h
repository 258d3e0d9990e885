#pragma once

#include <QString>

// The program's name, shown as the title of its windows and files.
QString applicationTitle();

// A plain message box with one "OK" button and no owner window; an empty
// caption becomes the application title. Returns when the box is closed.
void showMessageBox(const QString &caption, const QString &message);

// The standard error box: the error icon, one "OK" button, no owner window and
// the application title. Returns when the box is closed.
void showErrorBox(const QString &message);
