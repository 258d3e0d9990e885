// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/ParsedNumber.h"

#include <QByteArray>

#include <charconv>

// Cleans free text down to a number's characters and converts it to a 64-bit integer.
// parseNumber() filters with keepChars(), whose result is never empty, so overflow is the one way
// the conversion can fail; the outcome travels as a ParsedNumber holding either the value or an
// error text. The minus is judged after filtering: "abc-5" gives "-5", while "3-12" gives "312".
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
        // Runs backwards so that a removal does not shift the characters still to be looked at.
        // "1,2,3" becomes "1,23".
        for (qsizetype i = kept.size() - 1; i > firstComma; --i)
            if (kept[i] == u',')
                kept.remove(i, 1);
        // A comma needs a digit on both sides: "-,5" becomes "-5", ",5" becomes "5", and "5,"
        // loses its comma below.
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
    // No comma in the allowed set, so "1,5" is read as 15.
    const QString cleaned = keepChars(text, QStringLiteral("0123456789-"));
    const QByteArray digits = cleaned.toLatin1();
    qint64 value = 0;
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    // 9223372036854775807 is the largest number that passes; one more is out of range and becomes
    // the error, with the cleaned digits quoted in it.
    if (error != std::errc() || end != digits.constData() + digits.size())
        return ParsedNumber::conversionError(cleaned);
    return ParsedNumber::number(value);
}
