// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Whole numbers read out of free text, as the settings file and the settings
// dialog read the lane count and the delay.

#include <QString>
#include <QtGlobal>

// Keeps only the allowed characters; a minus survives only in front, and
// (when the allowed set has one) a single comma survives inside the number.
// Never empty: an empty or lone "-" result is "0".
QString keepChars(const QString &text, const QString &allowed);

// A whole number read out of free text, or the conversion error that stopped
// it: the only way a failed conversion is reported.
class ParsedNumber
{
public:
    static ParsedNumber number(qint64 value);
    // The cleaned text whose digits do not fit in 64 bits.
    static ParsedNumber conversionError(const QString &cleaned);

    bool isOk() const { return m_errorString.isEmpty(); }
    // 0 when the conversion failed.
    qint64 value() const { return m_value; }
    // "'<cleaned>' is not a valid integer value", as the player sees it in the
    // error box; empty when the number was read.
    QString errorString() const { return m_errorString; }

private:
    qint64 m_value = 0;
    QString m_errorString;
};

// Reads a whole number out of free text: every character but the digits and a
// leading minus is dropped first, so "12 мс" is 12 and "abc" is 0. Fails with
// a conversion error when the digits do not fit in a signed 64-bit number.
ParsedNumber parseNumber(const QString &text);

// The low 32 bits of a parsed number, as the settings values keep it.
inline qint32 lowBits32(qint64 value)
{
    return static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(value)));
}
