// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The settings file as the program writes it: five lines with CR LF ends,
// in Windows-1251, holding the two value texts as they stand.

#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>

inline QString settingsFileText(const QString &countText, const QString &intervalText)
{
    return QStringLiteral("[Программа: Мигунок]\r\n\r\n[Настройки пользователя программы]\r\ncount=") + countText
        + QStringLiteral("\r\ninterval=") + intervalText + QStringLiteral("\r\n");
}

inline QByteArray settingsFileBytes(const QString &countText, const QString &intervalText)
{
    return encodeCp1251(settingsFileText(countText, intervalText));
}

inline QByteArray settingsFileBytes(int count, int interval)
{
    return settingsFileBytes(QString::number(count), QString::number(interval));
}
