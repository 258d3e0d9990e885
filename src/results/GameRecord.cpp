// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/GameRecord.h"

#include <algorithm>
#include <cstdlib>

// Turns the values of a game record into the text forms of the results and works out the figures
// drawn from its presses. The two reaction figures share one filter, countedReactions(), so they
// leave out the same presses; everyHitCounted() walks the presses itself, because it must tell an
// unknown from a no. Nothing is kept between calls.
QString isoWithOffset(const QDateTime &time)
{
    // Written by hand: Qt writes "Z" for an offset of zero, and a local
    // time's offset only in some versions.
    const int offset = time.offsetFromUtc();
    // The sign is dropped before dividing and written apart: -12600 seconds gives 210 minutes, so
    // "-03:30".
    const int minutes = std::abs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
        + QStringLiteral("%1%2:%3")
              .arg(QChar(offset < 0 ? u'-' : u'+'))
              .arg(minutes / 60, 2, 10, QChar(u'0'))
              .arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString outcomeName(GameOutcome outcome)
{
    switch (outcome) {
    case GameOutcome::Won: return QStringLiteral("won");
    case GameOutcome::Lost: return QStringLiteral("lost");
    case GameOutcome::Dropped: return QStringLiteral("dropped");
    }
    return QString();
}

QString sourceName(GameSource source)
{
    return source == GameSource::Imported ? QStringLiteral("imported") : QStringLiteral("played");
}

QString phaseName(PressPhase phase)
{
    return phase == PressPhase::Dark ? QStringLiteral("dark") : QStringLiteral("lit");
}

namespace {

QList<qint64> countedReactions(const QList<PressRecord> &presses)
{
    QList<qint64> times;
    for (const PressRecord &press : presses) {
        if (press.phase == PressPhase::Lit && press.counted.value_or(false))
            times.append(press.reactionUs);
    }
    return times;
}

}  // namespace

// Sorts its own copy, so the caller's list keeps its order.
std::optional<qint64> medianOf(QList<qint64> times)
{
    if (times.isEmpty())
        return std::nullopt;
    std::sort(times.begin(), times.end());
    const qsizetype middle = times.size() / 2;
    // Whole microseconds: the mean of 100 and 103 is 101, the half dropped.
    return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

std::optional<qint64> medianReaction(const QList<PressRecord> &presses)
{
    return medianOf(countedReactions(presses));
}

std::optional<qint64> bestReaction(const QList<PressRecord> &presses)
{
    const QList<qint64> times = countedReactions(presses);
    if (times.isEmpty())
        return std::nullopt;
    return *std::min_element(times.begin(), times.end());
}

std::optional<bool> everyHitCounted(const QList<PressRecord> &presses)
{
    std::optional<bool> every = true;
    for (const PressRecord &press : presses) {
        if (press.phase != PressPhase::Lit)
            continue;
        // An unknown hit clears the answer but the loop goes on, as a later hit known not to count
        // still decides it: unknown then false gives false, unknown then true gives none.
        if (!press.counted)
            every.reset();
        else if (!*press.counted)
            return false;
    }
    return every;
}
