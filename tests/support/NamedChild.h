// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Finds a window's control by its object name, the way tests reach the
// widgets a window keeps private.

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

// Throws when there is no such child, so that a renamed control fails the
// test with its name instead of crashing it.
template<typename T>
T *namedChild(const QObject &parent, const char *name)
{
    T *child = parent.findChild<T *>(QString::fromLatin1(name));
    if (!child)
        throw std::logic_error(std::string("no child named ") + name);
    return child;
}
