// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/HistoryImport.h"

#include "files/UniqueFd.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QRegularExpression
    kSettingsLine(QStringLiteral("^   Параметры: count = (-?\\d{1,10}); interval = (-?\\d{1,10})$"));
const QRegularExpression kDefeatLine(QStringLiteral("^   Поражение! (\\d{1,10}) полоса сверху\\.$"));
const QString kVictoryLine = QStringLiteral("   Победа!");
const QString kNameMark = QStringLiteral(" :> ");
const QString kNameTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

std::optional<int> number(const QString &digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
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
    fd.reset(::open(QFile::encodeName(found.actualPath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isValid())
        return FileResult::fromErrno(errno, FileError::ReadFailed, log.path());
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return FileResult::failure(FileError::NotAFile, log.path());
    return {};
}

}  // namespace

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
                state.skipping = true;
                state.offset = std::min<qint64>(data, end);
            }
        }
        QList<GameRecord> games;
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
        for (const GameRecord &game : std::as_const(games)) {
            if (const FileResult inserted = db.insertGame(game); !inserted)
                return inserted;
        }
        if (const FileResult saved = db.saveImportState(state); !saved)
            return saved;
        progress.offset = state.offset;
        progress.end = state.end;
        progress.done = state.done;
        return {};
    });
}

QList<GameRecord> HistoryImport::takeLines(QByteArrayView bytes, bool atEnd, ResultsDatabase::ImportState &state)
{
    QList<GameRecord> games;
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype lineEnd = at;
        while (lineEnd < bytes.size() && bytes[lineEnd] != '\r' && bytes[lineEnd] != '\n')
            ++lineEnd;
        if (lineEnd == bytes.size()) {
            // Cut off here. Too long already, it is junk up to its end; at the
            // log's end, a last line with no line end is taken as cut short.
            if (lineEnd - at > kMaxLineBytes || atEnd) {
                state.skipping = !atEnd;
                state.offset += lineEnd - at;
                at = lineEnd;
            }
            break;
        }
        qsizetype next = lineEnd + 1;
        if (bytes[lineEnd] == '\r' && next < bytes.size() && bytes[next] == '\n')
            ++next;
        const QByteArrayView line = bytes.sliced(at, lineEnd - at);
        if (!state.skipping && line.size() <= kMaxLineBytes && !line.contains('\0'))
            takeLine(line, state, games);
        state.skipping = false;
        state.offset += next - at;
        at = next;
    }
    return games;
}

void HistoryImport::takeLine(QByteArrayView bytes, ResultsDatabase::ImportState &state, QList<GameRecord> &games)
{
    const QString line = decodeCp1251(bytes);
    const bool hasPlayer = !state.started.isEmpty();
    const auto game = [&](GameOutcome outcome) {
        GameRecord record;
        record.player = state.player;
        record.started = QDateTime::fromString(state.started, Qt::ISODate);
        record.source = GameSource::Imported;
        record.lanes = state.lanes;
        record.startDelayMs = state.startDelayMs;
        record.outcome = outcome;
        return record;
    };
    if (line == kVictoryLine) {
        if (hasPlayer) {
            GameRecord won = game(GameOutcome::Won);
            won.lanesClimbed = state.lanes;
            games.append(won);
        }
        return;
    }
    if (const QRegularExpressionMatch defeat = kDefeatLine.match(line); defeat.hasMatch()) {
        if (hasPlayer) {
            GameRecord lost = game(GameOutcome::Lost);
            lost.lostLane = number(defeat.captured(1));
            // The lanes below the one lost on were climbed.
            if (state.lanes && lost.lostLane && *lost.lostLane <= *state.lanes)
                lost.lanesClimbed = *state.lanes - *lost.lostLane;
            games.append(lost);
        }
        return;
    }
    if (const QRegularExpressionMatch settings = kSettingsLine.match(line); settings.hasMatch()) {
        if (hasPlayer) {
            state.lanes = number(settings.captured(1));
            state.startDelayMs = number(settings.captured(2));
        }
        return;
    }
    // A name line: the name may hold " :> " itself; the date and time end it.
    const qsizetype mark = line.lastIndexOf(kNameMark);
    if (mark < 0)
        return;
    const QDateTime started = QDateTime::fromString(line.sliced(mark + kNameMark.size()), kNameTimeFormat);
    if (!started.isValid())
        return;
    state.player = line.first(mark);
    state.started = isoWithOffset(started);
    state.lanes.reset();
    state.startDelayMs.reset();
}
