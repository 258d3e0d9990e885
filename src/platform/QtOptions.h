// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The options every Qt program takes (-platform, -style, -display and the
// others of Qt's application classes and of its X11 platform), told apart
// from a program's own before any application object exists, so that they
// can be handed to Qt and the rest read as the program's. Spelled as Qt
// reads them: one dash or two, the value as the next argument, or after
// "=" where Qt takes it so.

#include <QList>
#include <QString>
#include <QStringList>

struct QtOptions
{
    // Where Qt's options and their values stand in the arguments, in order.
    QList<qsizetype> positions;
    // The program's name and the arguments that are not Qt's.
    QStringList programArguments;
    // A Qt option given without the value it needs, as it was typed;
    // empty when there is none.
    QString missingValue;
    // A -platform among them: the player chose the platform.
    bool choosesPlatform = false;
};

// `arguments` with the program's name first.
QtOptions takeQtOptions(const QStringList &arguments);
