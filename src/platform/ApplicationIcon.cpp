// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ApplicationIcon.h"

#include <QDirIterator>

QIcon applicationIcon(const QString &appId)
{
    return QIcon::fromTheme(appId, builtInApplicationIcon());
}

QIcon builtInApplicationIcon()
{
    QIcon icon;
    QDirIterator pictures(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                          QDirIterator::Subdirectories);
    // Each PNG found under the resource folder joins one icon, so QIcon can pick the size nearest
    // to the one asked for; with none found the icon is null.
    while (pictures.hasNext())
        icon.addFile(pictures.next());
    return icon;
}
