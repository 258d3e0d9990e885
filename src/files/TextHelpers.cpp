// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/TextHelpers.h"

#include "files/HistoryLine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <charconv>
#include <limits>

QString keepChars(const QString &text, const QString &allowed)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (allowed.contains(c))
            kept.append(c);

    // A minus counts only as the very first character.
    for (qsizetype i = kept.size() - 1; i >= 1; --i)
        if (kept[i] == u'-')
            kept.remove(i, 1);

    const qsizetype firstComma = kept.indexOf(u',');
    if (firstComma >= 0) {
        for (qsizetype i = kept.size() - 1; i > firstComma; --i)
            if (kept[i] == u',')
                kept.remove(i, 1);
        if (kept.startsWith(QLatin1String("-,")))
            kept.remove(1, 1);
        else if (kept.startsWith(u','))
            kept.remove(0, 1);
        if (kept.endsWith(u','))
            kept.chop(1);
    }

    if (kept.isEmpty() || kept == QLatin1String("-"))
        return QStringLiteral("0");
    return kept;
}

ParsedNumber ParsedNumber::number(qint64 value)
{
    ParsedNumber parsed;
    parsed.m_value = value;
    return parsed;
}

ParsedNumber ParsedNumber::conversionError(const QString &cleaned)
{
    ParsedNumber parsed;
    parsed.m_errorString = QStringLiteral("'%1' is not a valid integer value").arg(cleaned);
    return parsed;
}

ParsedNumber parseNumber(const QString &text)
{
    const QString cleaned = keepChars(text, QStringLiteral("0123456789-"));
    const QByteArray digits = cleaned.toLatin1();
    qint64 value = 0;
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    if (error != std::errc() || end != digits.constData() + digits.size())
        return ParsedNumber::conversionError(cleaned);
    return ParsedNumber::number(value);
}

QString nowText()
{
    return historyTimeText(QDateTime::currentDateTime());
}

PathParts splitPath(const QString &path)
{
    const qsizetype sep = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= sep)
        dot = -1;
    PathParts parts;
    if (sep > 0)
        parts.directory = path.left(sep);
    const qsizetype nameEnd = dot >= 0 ? dot : path.size();
    parts.name = path.mid(sep + 1, nameEnd - sep - 1);
    if (dot >= 0)
        parts.extension = path.mid(dot + 1);
    return parts;
}

QString fileNameOf(const QString &path)
{
    const PathParts parts = splitPath(path);
    QString name = parts.name + u'.' + parts.extension;
    if (parts.extension.isEmpty())
        while (name.endsWith(u'.'))
            name.chop(1);
    return name;
}

QString dirOf(const QString &path)
{
    return splitPath(path).directory;
}

QString appPath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString appDir()
{
    return dirOf(appPath());
}

QString foldCase(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'А' && u <= u'Я'))
            c = QChar(static_cast<char16_t>(u + 0x20));
    }
    return folded;
}

QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}
