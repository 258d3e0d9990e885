// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// key=value lines: a line holds a key when the key occurs anywhere in it (case
// counts), and the last such line is the key's line.

#include "files/LineList.h"

#include <QString>

QString lineAt(const LineList &list, int index);
int findKeyLine(const LineList &list, const QString &key);
QString readKey(const LineList &list, const QString &key, const QString &defaultValue);
QString readKeyLine(const LineList &list, const QString &key, const QString &defaultValue);
void writeKey(LineList &list, const QString &key, const QString &value);
