// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/HistoryImport.h"

#include "files/HistoryLine.h"
#include "files/RegularFile.h"
#include "files/UniqueFd.h"
#include "game/GameTypes.h"
#include "platform/TextCodec.h"
#include "settings/SettingsRange.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Neither the player nor the settings of the games that follow are known.
void endRun(ResultsDatabase::ImportState &state)
{
    state.player.clear();
    state.started.clear();
    state.lanes.reset();
    state.startDelayMs.reset();
}

// The log's file descriptor, opened without following a symlink or waiting
// on a FIFO; only a regular file is read.
FileResult openLog(const FilePlace &log, UniqueFd &fd, struct stat &info)
{
    const FoldedEntry found = lookupFolded(log);
    if (found.kind == EntryKind::Missing)
        return FileResult::failure(FileError::Missing, log.path());
    if (found.kind != EntryKind::File)
        return FileResult::failure(FileError::NotAFile, log.path());
    return openRegularFile(AT_FDCWD, QFile::encodeName(found.actualPath), O_RDONLY, fd, info, log.path());
}

}  // namespace

// What the lines of one step repeat is worked out once: a name line's name
// and time are most often those of the name line before it.
struct HistoryImport::LineCache
{
    QByteArray nameBytes;
    QString name;
    QByteArray timeText;
    QString started;
};

FileResult HistoryImport::begin(ResultsDatabase &db, const QString &folder, const QString &databaseName,
                                const FilePlace &log, bool &importing)
{
    checkNotOnGuiThread("Taking in the history log");
    importing = false;
    // Anything under the database's name, even what is no database, means
    // the log is not taken in now.
    struct stat databaseEntry
    { };
    const bool databaseThere
        = ::lstat(QFile::encodeName(FilePlace {folder, databaseName}.path()).constData(), &databaseEntry) == 0
        || errno != ENOENT;
    if (!databaseThere) {
        UniqueFd fd;
        struct stat info
        { };
        // No log, or nothing in it: nothing to take in, and no database made for it.
        if (!openLog(log, fd, info) || info.st_size == 0)
            return {};
        if (const FileResult opened = db.open(folder, databaseName, ResultsDatabase::Access::ReadWrite); !opened)
            return opened;
        const FileResult begun = db.inTransaction([&]() -> FileResult {
            std::optional<ResultsDatabase::ImportState> state;
            if (const FileResult read = db.readImportState(state); !read || state)
                return read;
            ResultsDatabase::ImportState fresh;
            fresh.end = info.st_size;
            return db.saveImportState(fresh);
        });
        if (!begun)
            return begun;
    } else if (!db.isOpen()) {
        if (const FileResult opened = db.open(folder, databaseName, ResultsDatabase::Access::ReadWrite); !opened)
            return opened;
    }
    std::optional<ResultsDatabase::ImportState> state;
    if (const FileResult read = db.inTransaction([&] { return db.readImportState(state); }); !read)
        return read;
    importing = state && !state->done;
    return {};
}

FileResult HistoryImport::step(ResultsDatabase &db, const FilePlace &log, Progress &progress, qint64 stepBytes)
{
    checkNotOnGuiThread("Taking in the history log");
    progress.bytesRead = 0;
    // Every line short enough to be taken, with its line end, fits in a step.
    stepBytes = std::max(stepBytes, kMaxLineBytes + 2);
    return db.inTransaction([&]() -> FileResult {
        std::optional<ResultsDatabase::ImportState> read;
        if (const FileResult got = db.readImportState(read); !got)
            return got;
        if (!read || read->done) {
            progress.done = true;
            return {};
        }
        ResultsDatabase::ImportState state = *read;
        UniqueFd fd;
        struct stat info
        { };
        const FileResult opened = openLog(log, fd, info);
        // A log that is gone or cut shorter: what it held is all there was.
        const qint64 end = opened ? std::min<qint64>(state.end, info.st_size) : state.offset;
        if (state.offset < end) {
            // The holes of a sparse file are NUL bytes: junk, and skipped
            // without reading them.
            const off_t data = ::lseek(fd.get(), off_t(state.offset), SEEK_DATA);
            if (data < 0 && errno == ENXIO) {
                state.offset = end;
            } else if (data > state.offset) {
                // Whatever the hole cut off ends the run before it.
                state.skipping = true;
                endRun(state);
                state.offset = std::min<qint64>(data, end);
            }
        }
        QList<ResultsDatabase::ImportedGame> games;
        if (state.offset < end) {
            QByteArray bytes(qsizetype(std::min(stepBytes, end - state.offset)), Qt::Uninitialized);
            ssize_t n = 0;
            do
                n = ::pread(fd.get(), bytes.data(), size_t(bytes.size()), off_t(state.offset));
            while (n < 0 && errno == EINTR);
            if (n < 0)
                return FileResult::fromErrno(errno, FileError::ReadFailed, log.path());
            bytes.truncate(n);
            progress.bytesRead = n;
            const bool atEnd = n == 0 || state.offset + n >= end;
            games = takeLines(bytes, atEnd, state);
            if (atEnd)
                state.offset = end;
        }
        state.done = state.offset >= end;
        if (const FileResult inserted = db.insertImportedGames(games); !inserted)
            return inserted;
        if (const FileResult saved = db.saveImportState(state); !saved)
            return saved;
        progress.offset = state.offset;
        progress.end = state.end;
        progress.done = state.done;
        return {};
    });
}

QList<ResultsDatabase::ImportedGame> HistoryImport::takeLines(QByteArrayView bytes, bool atEnd,
                                                              ResultsDatabase::ImportState &state)
{
    QList<ResultsDatabase::ImportedGame> games;
    LineCache cache;
    const char *const data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size) {
        qsizetype lineEnd = at;
        bool hasNul = false;
        for (; lineEnd < size; ++lineEnd) {
            const char c = data[lineEnd];
            if (c == '\r' || c == '\n')
                break;
            hasNul |= c == '\0';
        }
        if (lineEnd == size) {
            // Cut off here. Too long already, it is junk up to its end; at the
            // log's end, a last line with no line end is taken as cut short.
            if (lineEnd - at > kMaxLineBytes || atEnd) {
                state.skipping = !atEnd;
                state.offset += lineEnd - at;
                at = lineEnd;
                endRun(state);
            }
            break;
        }
        qsizetype next = lineEnd + 1;
        if (data[lineEnd] == '\r' && next < size && data[next] == '\n')
            ++next;
        const QByteArrayView line = bytes.sliced(at, lineEnd - at);
        if (!state.skipping && line.size() <= kMaxLineBytes && !hasNul)
            takeLine(line, state, cache, games);
        else
            endRun(state);
        state.skipping = false;
        state.offset += next - at;
        at = next;
    }
    return games;
}

void HistoryImport::takeLine(QByteArrayView bytes, ResultsDatabase::ImportState &state, LineCache &cache,
                             QList<ResultsDatabase::ImportedGame> &games)
{
    const HistoryLine line = HistoryLine::parse(bytes);
    const bool inRun = !state.started.isEmpty();
    const auto game = [&](GameOutcome outcome) {
        ResultsDatabase::ImportedGame record;
        record.player = state.player;
        record.started = state.started;
        record.lanes = state.lanes;
        record.startDelayMs = state.startDelayMs;
        record.outcome = outcome;
        return record;
    };
    switch (line.kind) {
    case HistoryLine::Kind::Victory:
        if (inRun) {
            ResultsDatabase::ImportedGame won = game(GameOutcome::Won);
            won.lanesClimbed = state.lanes;
            games.append(won);
        }
        return;
    case HistoryLine::Kind::Defeat:
        if (inRun) {
            ResultsDatabase::ImportedGame lost = game(GameOutcome::Lost);
            // A lane the game could not have had is not known; the game is
            // lost all the same. The lanes below the one lost on were climbed.
            if (line.lane >= 1 && line.lane <= state.lanes.value_or(kMaxLaneCount))
                lost.lostLane = line.lane;
            if (state.lanes && lost.lostLane)
                lost.lanesClimbed = *state.lanes - *lost.lostLane;
            games.append(lost);
        }
        return;
    case HistoryLine::Kind::Settings:
        if (inRun) {
            // Values the settings dialog never applies are no settings the
            // games were played with.
            state.lanes = isAppliedLaneCount(line.count) ? std::optional<int>(line.count) : std::nullopt;
            state.startDelayMs = isAppliedInterval(line.interval) ? std::optional<int>(line.interval) : std::nullopt;
        }
        return;
    case HistoryLine::Kind::Player:
        if (line.name != cache.nameBytes) {
            cache.nameBytes = line.name.toByteArray();
            cache.name = decodeCp1251(line.name);
        }
        if (line.timeText != cache.timeText) {
            cache.timeText = line.timeText.toByteArray();
            cache.started = isoWithOffset(QDateTime(line.date, line.time));
        }
        state.player = cache.name;
        state.started = cache.started;
        state.lanes.reset();
        state.startDelayMs.reset();
        return;
    case HistoryLine::Kind::Unreadable:
        // It may be what is left of a name line: whose games follow is not known.
        endRun(state);
        return;
    }
}
