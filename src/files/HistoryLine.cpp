// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/HistoryLine.h"

#include "platform/TextCodec.h"

#include <charconv>

namespace {

// Each piece of the four lines, once, for both the writing and the reading.
const QString kNameMark = QStringLiteral(" :> ");
// In Qt's notation MM is the month and mm the minutes, and hh runs from 00 to 23 because no AM/PM
// mark is asked for. The padded fields give a four-digit year's text the 19 characters readTime()
// insists on.
const QString kTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
const QString kSettingsStart = QStringLiteral("   Параметры: count = ");
const QString kSettingsMiddle = QStringLiteral("; interval = ");
const QString kVictory = QStringLiteral("   Победа!");
const QString kDefeatStart = QStringLiteral("   Поражение! ");
const QString kDefeatEnd = QStringLiteral(" полоса сверху.");

// The same pieces as the log's bytes, so a line is read without decoding it.
struct LineBytes
{
    QByteArray nameMark = encodeCp1251(kNameMark);
    QByteArray settingsStart = encodeCp1251(kSettingsStart);
    QByteArray settingsMiddle = encodeCp1251(kSettingsMiddle);
    QByteArray victory = encodeCp1251(kVictory);
    QByteArray defeatStart = encodeCp1251(kDefeatStart);
    QByteArray defeatEnd = encodeCp1251(kDefeatEnd);
};

const LineBytes &lineBytes()
{
    // Built once, on the first call; a second thread calling meanwhile waits until the pieces are
    // complete.
    static const LineBytes bytes;
    return bytes;
}

// A number exactly as QString::number writes an int: no plus sign, no
// leading zero, no "-0".
bool readInt(QByteArrayView text, int &value)
{
    // Empty text and a lone "-" end at the size test, before any digit is looked at. "0", "7" and
    // "-12" pass on; "07" and "-0" do not.
    const qsizetype digitsAt = text.startsWith('-') ? 1 : 0;
    if (text.size() == digitsAt || (text[digitsAt] == '0' && text.size() > digitsAt + 1)
        || (digitsAt == 1 && text[1] == '0'))
        return false;
    const char *end = text.data() + text.size();
    // An out-of-range number is an error: 2147483647 is read, 2147483648 refused. "12x" fails
    // because reading stops before the end, yet `value` is already 12 then, so it counts only when
    // true is returned.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// Gives 0 to 99, or -1 when either byte is not an ASCII digit. The caller makes sure that at + 1
// lies inside the text.
int twoDigits(QByteArrayView text, qsizetype at)
{
    const char tens = text[at];
    const char ones = text[at + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return -1;
    return (tens - '0') * 10 + (ones - '0');
}

// "dd.mm.yyyy hh:nn:ss" of a real day and time.
bool readTime(QByteArrayView text, QDate &date, QTime &time)
{
    if (text.size() != 19 || text[2] != '.' || text[5] != '.' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return false;
    const int day = twoDigits(text, 0);
    const int month = twoDigits(text, 3);
    // The year is read in two halves: "05.03.2026 14:07:09" gives 20 and 26, joined below as 20 *
    // 100 + 26 = 2026.
    const int century = twoDigits(text, 6);
    const int year = twoDigits(text, 8);
    const int hour = twoDigits(text, 11);
    const int minute = twoDigits(text, 14);
    const int second = twoDigits(text, 17);
    // A single -1 among the seven makes the minimum negative. The validity tests then refuse 31.02
    // or 24:00:00, and `date` and `time` stay untouched unless everything passed.
    if (std::min({day, month, century, year, hour, minute, second}) < 0
        || !QDate::isValid(century * 100 + year, month, day) || !QTime::isValid(hour, minute, second))
        return false;
    date = QDate(century * 100 + year, month, day);
    time = QTime(hour, minute, second);
    return true;
}

}  // namespace

QString playerLine(const QString &name, const QString &nowText)
{
    // Concatenated, not arg(): a name holding "%1" must come out as typed.
    return name + kNameMark + nowText;
}

QString settingsLine(int count, int interval)
{
    return kSettingsStart + QString::number(count) + kSettingsMiddle + QString::number(interval);
}

QString victoryLine()
{
    return kVictory;
}

QString defeatLine(int number)
{
    return kDefeatStart + QString::number(number) + kDefeatEnd;
}

QString historyTimeText(const QDateTime &time)
{
    return time.toString(kTimeFormat);
}

HistoryLine HistoryLine::parse(QByteArrayView line)
{
    const LineBytes &bytes = lineBytes();
    HistoryLine read;
    const auto isDefeat = [&] {
        // The two pieces can share a space: "   Поражение! полоса сверху." starts and ends
        // correctly with no number in it. Its 28 bytes are not more than 14 + 15, so the size test
        // refuses it before the slicing.
        if (!line.startsWith(bytes.defeatStart) || !line.endsWith(bytes.defeatEnd)
            || line.size() <= bytes.defeatStart.size() + bytes.defeatEnd.size())
            return false;
        return readInt(line.sliced(bytes.defeatStart.size()).chopped(bytes.defeatEnd.size()), read.lane);
    };
    const auto isSettings = [&] {
        if (!line.startsWith(bytes.settingsStart))
            return false;
        const QByteArrayView values = line.sliced(bytes.settingsStart.size());
        // For "   Параметры: count = 5; interval = 40" the values are "5; interval = 40", so the
        // mark is at 1 and the two sides read as 5 and 40.
        const qsizetype middle = values.indexOf(bytes.settingsMiddle);
        return middle >= 0 && readInt(values.first(middle), read.count)
            && readInt(values.sliced(middle + bytes.settingsMiddle.size()), read.interval);
    };
    // Tried last: a name may begin like any other line.
    const auto isPlayer = [&] {
        // The last mark is the one before the time: "A :> B :> 05.03.2026 14:07:09" gives the name
        // "A :> B".
        const qsizetype mark = line.lastIndexOf(bytes.nameMark);
        if (mark < 0 || !readTime(line.sliced(mark + bytes.nameMark.size()), read.date, read.time))
            return false;
        read.name = line.first(mark);
        read.timeText = line.sliced(mark + bytes.nameMark.size());
        return true;
    };
    // A line that fails every test gets a fresh HistoryLine, because a failed test may have left a
    // number in `read`.
    if (line == bytes.victory)
        read.kind = Kind::Victory;
    else if (isDefeat())
        read.kind = Kind::Defeat;
    else if (isSettings())
        read.kind = Kind::Settings;
    else if (isPlayer())
        read.kind = Kind::Player;
    else
        return HistoryLine();
    return read;
}
