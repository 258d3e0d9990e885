// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/KeyLines.h"

// Treats a list of lines as a store of keys and values. findKeyLine picks the line, and readKey,
// readKeyLine and writeKey all rely on it, so reading and writing agree on which duplicate counts.
QString lineAt(const LineList &list, int index)
{
    if (index < 0 || index >= list.count())
        return QString();
    return list.at(index);
}

int findKeyLine(const LineList &list, const QString &key)
{
    // An empty key would otherwise occur in every line.
    if (key.isEmpty())
        return -1;
    int found = -1;
    for (int i = 0; i < list.count(); ++i)
        if (list.at(i).contains(key, Qt::CaseSensitive))
            found = i;
    return found;
}

QString readKey(const LineList &list, const QString &key, const QString &defaultValue)
{
    const int index = findKeyLine(list, key);
    if (index < 0)
        return defaultValue;
    const QString &line = list.at(index);
    // The value is all that follows the key's first occurrence, untrimmed: "x count=5" gives "5"
    // for "count=".
    return line.mid(line.indexOf(key, 0, Qt::CaseSensitive) + key.size());
}

QString readKeyLine(const LineList &list, const QString &key, const QString &defaultValue)
{
    return key + readKey(list, key, defaultValue);
}

void writeKey(LineList &list, const QString &key, const QString &value)
{
    const int index = findKeyLine(list, key);
    // The whole line is replaced, including anything before the key: "x count=5" becomes
    // "count=7".
    if (index < 0)
        list.append(key + value);
    else
        list.replace(index, key + value);
}
