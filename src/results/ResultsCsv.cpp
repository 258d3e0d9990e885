// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/ResultsCsv.h"

#include "results/ResultsDatabase.h"
#include "results/SpillBuffer.h"

#include <QDir>

#include <cerrno>

namespace {

// Turns stored games and presses into CSV bytes and hands them to a caller's callback. The row
// builders format each field and join them, and `writeCsvTable` sends the header and then the rows
// as the database yields them. `exportResultsCsv` opens the database and runs that into a buffer,
// which reaches the callback only after the read has succeeded.
QByteArray optionalField(std::optional<qint64> value)
{
    // Tests presence, not value: a stored 0 gives "0", and only an unset value gives an empty
    // field.
    return value ? QByteArray::number(*value) : QByteArray();
}

QByteArray optionalField(std::optional<int> value)
{
    return value ? QByteArray::number(*value) : QByteArray();
}

QByteArray optionalMilliseconds(std::optional<qint64> microseconds)
{
    return microseconds ? millisecondsText(*microseconds) : QByteArray();
}

QByteArray row(const QList<QByteArray> &fields)
{
    // Nothing is quoted here, so free text has to come through `csvField` first.
    return fields.join(',') + "\r\n";
}

}  // namespace

QByteArray csvField(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    // Searching the encoded bytes is enough: in UTF-8 these ASCII characters never occur inside a
    // longer sequence.
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\r') && !utf8.contains('\n'))
        return utf8;
    // The inner quotes are doubled before the outer pair is added: `a"b` becomes `"a""b"`.
    return '"' + utf8.replace('"', "\"\"") + '"';
}

QByteArray millisecondsText(qint64 microseconds)
{
    // Kept apart because the whole part may be zero: -250 gives "-0.250", where -250 / 1000 alone
    // would lose the minus.
    const QByteArray sign = microseconds < 0 ? "-" : "";
    const qint64 magnitude = microseconds < 0 ? -microseconds : microseconds;
    // The padding keeps the remainder's place value: 1005 gives "1.005", not "1.5".
    return sign + QByteArray::number(magnitude / 1000) + '.'
        + QByteArray::number(magnitude % 1000).rightJustified(3, '0');
}

QByteArray csvHeader(ResultsTable table)
{
    // The names stand in the order in which the matching `csvRow` lists its fields; change both
    // together.
    if (table == ResultsTable::Games)
        return "game,player,started,source,lanes,start_delay_ms,outcome,lanes_climbed,lost_lane,duration_ms,"
               "median_reaction_ms,best_reaction_ms\r\n";
    return "game,press,lane,delay_ms,phase,reaction_ms,counted\r\n";
}

QByteArray csvRow(const StoredGame &stored)
{
    const GameRecord &game = stored.game;
    return row({QByteArray::number(stored.id), csvField(game.player), csvField(stored.startedText),
                sourceName(game.source).toUtf8(), optionalField(game.lanes), optionalField(game.startDelayMs),
                outcomeName(game.outcome).toUtf8(), optionalField(game.lanesClimbed), optionalField(game.lostLane),
                optionalField(game.durationMs), optionalMilliseconds(stored.medianReactionUs),
                optionalMilliseconds(stored.bestReactionUs)});
}

QByteArray csvRow(const StoredPress &press)
{
    return row({QByteArray::number(press.game), QByteArray::number(press.press), QByteArray::number(press.record.lane),
                QByteArray::number(press.record.delayMs), phaseName(press.record.phase).toUtf8(),
                millisecondsText(press.record.reactionUs),
                press.record.counted ? QByteArray(*press.record.counted ? "1" : "0") : QByteArray()});
}

FileResult writeCsvTable(ResultsDatabase &db, ResultsTable table, const std::function<void(QByteArrayView)> &write)
{
    // Goes out before the snapshot begins, so a failed read may already have written the header.
    write(csvHeader(table));
    return db.inSnapshot([&] {
        if (table == ResultsTable::Games)
            return db.forEachGame([&](const StoredGame &game) { write(csvRow(game)); });
        return db.forEachPress([&](const StoredPress &press) { write(csvRow(press)); });
    });
}

FileResult exportResultsCsv(const QString &folder, const QString &fileName, ResultsTable table,
                            const std::function<void(QByteArrayView)> &write)
{
    // Two attempts at most, each with a fresh connection and buffer, so rows of an abandoned read
    // are dropped.
    for (int attempt = 1;; ++attempt) {
        ResultsDatabase db;
        const FileResult opened = db.open(folder, fileName, ResultsDatabase::Access::ReadOnly);
        // Nothing played yet, or no folder yet: the header alone.
        if (opened.error() == FileError::Missing || opened.error() == FileError::FolderMissing) {
            write(csvHeader(table));
            return {};
        }
        if (!opened)
            return opened;
        // The whole table is read first, in one snapshot, and handed on only
        // once every row of it could be read: a damaged page on the way
        // hands on nothing.
        SpillBuffer rows;
        const FileResult read = writeCsvTable(db, table, [&rows](QByteArrayView bytes) { rows.append(bytes); });
        db.close();
        // A copy of the program began writing a database that was read
        // without locks: it is read again, through that copy's log.
        if (read.error() == FileError::ChangedDuringRead && attempt == 1)
            continue;
        // A second change during the read ends here as a failure.
        if (!read)
            return read;
        // `isWhole` is asked first, so an incomplete buffer hands on nothing.
        if (!rows.isWhole() || !rows.giveTo(write))
            return FileResult::failure(FileError::WriteFailed, QDir::tempPath(), errno);
        return {};
    }
}
