// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The history log's lines read back: every line the program writes is
// read as what it was written for, and any other text is no line of the log.

#include "files/HistoryLine.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace {

// A line read back as text: its kind and what it holds.
QString ReadBackText(QByteArrayView bytes)
{
    const HistoryLine line = HistoryLine::parse(bytes);
    switch (line.kind) {
    case HistoryLine::Kind::Player:
        // The name is held as CP1251 bytes, so it is decoded first. ISO dates show up a swapped
        // day and month: 05.03.2012 has to come back as 2012-03-05.
        return QStringLiteral("player %1 at %2 %3")
            .arg(decodeCp1251(line.name), line.date.toString(Qt::ISODate), line.time.toString(Qt::ISODate));
    case HistoryLine::Kind::Settings: return QStringLiteral("settings %1 %2").arg(line.count).arg(line.interval);
    case HistoryLine::Kind::Victory: return QStringLiteral("victory");
    case HistoryLine::Kind::Defeat: return QStringLiteral("defeat %1").arg(line.lane);
    case HistoryLine::Kind::Unreadable: break;
    }
    return QStringLiteral("unreadable");
}

// A std::string compares directly with the plain literals of the tests, and gtest prints it as
// text when a check fails.
std::string ReadBack(QByteArrayView bytes)
{
    return ReadBackText(bytes).toStdString();
}

// Each line makes the full trip: the program's own writer, CP1251 bytes, the parser, then the text
// form above.
TEST(HistoryLine, EveryLineWrittenIsReadBackAsWhatItWasWrittenFor)
{
    const QDateTime leapDay(QDate(2024, 2, 29), QTime(23, 59, 59));
    // A player may choose a name that holds " :> " or begins like a victory or settings line, and
    // it must still be read as a name. The lowest int is written as a subtraction because
    // 2147483648 alone does not fit an int.
    const std::pair<QString, QString> cases[] = {
        {playerLine(QStringLiteral("Аня"), historyTimeText(leapDay)), "player Аня at 2024-02-29 23:59:59"},
        {playerLine(QStringLiteral("a :> b"), "01.01.2000 00:00:00"), "player a :> b at 2000-01-01 00:00:00"},
        {playerLine(QString(), "05.03.2012 09:07:03"), "player  at 2012-03-05 09:07:03"},
        {playerLine(QStringLiteral("   Победа!"), "05.03.2012 09:07:03"), "player    Победа! at 2012-03-05 09:07:03"},
        {playerLine(QStringLiteral("   Параметры: count = "), "05.03.2012 09:07:03"),
         "player    Параметры: count =  at 2012-03-05 09:07:03"},
        {settingsLine(4, 200), "settings 4 200"},
        {settingsLine(-5, -7), "settings -5 -7"},
        {settingsLine(2147483647, -2147483647 - 1), "settings 2147483647 -2147483648"},
        {settingsLine(0, 0), "settings 0 0"},
        {victoryLine(), "victory"},
        {defeatLine(1), "defeat 1"},
        {defeatLine(12), "defeat 12"},
    };
    for (const auto &[written, read] : cases)
        EXPECT_EQ(ReadBack(encodeCp1251(written)), read.toStdString()) << written.toStdString();
}

TEST(HistoryLine, AnyOtherTextIsNoLineOfTheLog)
{
    // Most entries are one step away from a good line: a day or hour that does not exist, a
    // missing digit, a stray space. "03", "+3" and "-0" are refused although they convert to
    // numbers, and 2147483648 is one above the int maximum. The last entry gives its length, 27,
    // because a plain C string would end at the NUL; 27 is also the length of that line with a
    // full time.
    const QByteArray unreadable[] = {
        "",
        "junk",
        encodeCp1251(u"Вася :> 31.02.2025 10:00:00"),
        encodeCp1251(u"Вася :> 01.02.2025 00:61:00"),
        encodeCp1251(u"Вася :> 01.02.2025 24:00:00"),
        encodeCp1251(u"Вася :> 1.02.2025 10:00:00"),
        encodeCp1251(u"Вася :> 01.02.2025 10:00:00 "),
        encodeCp1251(u"Вася :> 01.02.2025T10:00:00"),
        encodeCp1251(u"Вася :> +1.02.2025 10:00:00"),
        encodeCp1251(u"Вася:> 01.02.2025 10:00:00"),
        encodeCp1251(u"   Победа! "),
        encodeCp1251(u"  Победа!"),
        encodeCp1251(u"   Поражение!  полоса сверху."),
        encodeCp1251(u"   Поражение! 03 полоса сверху."),
        encodeCp1251(u"   Поражение! +3 полоса сверху."),
        encodeCp1251(u"   Поражение! 3 полоса сверху"),
        encodeCp1251(u"   Поражение! 99999999999 полоса сверху."),
        encodeCp1251(u"   Параметры: count = 4; interval = "),
        encodeCp1251(u"   Параметры: count = 4;interval = 200"),
        encodeCp1251(u"   Параметры: count = -0; interval = 200"),
        encodeCp1251(u"   Параметры: count = 4; interval = 2147483648"),
        encodeCp1251(u"   Параметры: count = 4; interval = 200;"),
        // The date a NUL or a line end would hide is still no date.
        QByteArray("Vera :> 01.01.2025 01:01:0\0", 27),
    };
    for (const QByteArray &line : unreadable)
        EXPECT_EQ(ReadBack(line), "unreadable") << line.toStdString();
}

}  // namespace
