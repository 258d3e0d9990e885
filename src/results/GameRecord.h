// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One game as the results database keeps it: who played, when, with which
// settings, how it ended, and every press with its reaction time. Plain
// values, made on the GUI thread when a game ends and carried to the file
// thread, and read back from there for the results window and the export.

#include "game/GameTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

enum class GameSource { Played, Imported };
enum class PressPhase { Lit, Dark };

struct PressRecord
{
    int lane = 0;     // counted from the top, 1 for the top lane
    int delayMs = 0;  // the blink's delay in force at the press
    PressPhase phase = PressPhase::Lit;
    // Lit: from the paint that showed the lane lit to the press as received;
    // dark: since the lane went dark. Microseconds.
    qint64 reactionUs = 0;
    // Whether it counts as a reaction (GameRecorder.h says when one does):
    // only a press on a lit lane can; the others on a lit lane are
    // anticipations, kept with their times and left out of every reaction
    // figure. None where it is not known: a press kept before the program
    // told the two apart.
    std::optional<bool> counted;

    bool operator==(const PressRecord &) const = default;
};

struct GameRecord
{
    QString player;
    QDateTime started;  // local time; kept with its offset from UTC
    GameSource source = GameSource::Played;
    std::optional<int> lanes;
    std::optional<int> startDelayMs;  // 0 for a random delay
    GameOutcome outcome = GameOutcome::Dropped;
    std::optional<int> lanesClimbed;
    std::optional<int> lostLane;  // counted from the top, as in the defeat line
    std::optional<qint64> durationMs;
    QList<PressRecord> presses;
};

// A game read back, with its number in the database and its reaction
// figures over its presses that count as reactions (none for a game without
// one).
struct StoredGame
{
    qint64 id = 0;
    GameRecord game;      // without its presses
    QString startedText;  // as stored: ISO 8601 with the offset
    std::optional<qint64> medianReactionUs;
    std::optional<qint64> bestReactionUs;
    // Every hit a reaction (everyHitCounted()); none where not known.
    std::optional<bool> clean;
};

struct StoredPress
{
    qint64 game = 0;
    int press = 0;  // 1 for a game's first press
    PressRecord record;
};

// ISO 8601 with the offset from UTC, seconds exact: "2026-12-17T18:05:09+03:00".
QString isoWithOffset(const QDateTime &time);
QString outcomeName(GameOutcome outcome);
QString sourceName(GameSource source);
QString phaseName(PressPhase phase);
// The median of times in any order: the middle one of an odd count, the
// mean of the middle two of an even count; none of none. The one rule every
// median of the results follows.
std::optional<qint64> medianOf(QList<qint64> times);
// The median and the lowest reaction time of the presses that count as
// reactions; anticipations and presses not known to count are left out.
std::optional<qint64> medianReaction(const QList<PressRecord> &presses);
std::optional<qint64> bestReaction(const QList<PressRecord> &presses);
// Whether every hit (press on a lit lane) counts as a reaction: true for a
// game without a hit; none when one of them is not known to. A won game
// whose every hit was a reaction is a clean win.
std::optional<bool> everyHitCounted(const QList<PressRecord> &presses);
