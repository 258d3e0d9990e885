// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/SqliteStatement.h"

#include <sqlite3.h>

// Wraps one prepared statement: bind values, step() through the rows, read columns, then reset()
// to run it again. A failure to prepare is kept and comes back from step(), so a caller can check
// for errors in that one place. Column values belong to the current row, so they are read after a
// step() that gave SQLITE_ROW. sqliteFailure() turns a result code into the file layer's error and
// should run before another call on the same connection replaces the message.
SqliteStatement::SqliteStatement(sqlite3 *db, QByteArrayView sql)
{
    m_prepareCode = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &m_statement, nullptr);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bind(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text at once; `utf8` is gone when this function
    // returns.
    sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, std::optional<qint64> value)
{
    if (value)
        bind(index, *value);
    else
        bindNull(index);
}

void SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
}

int SqliteStatement::step()
{
    return m_statement ? sqlite3_step(m_statement) : m_prepareCode;
}

void SqliteStatement::reset()
{
    // The code sqlite3_reset() returns repeats the error of the last step(), which the caller
    // already has. It keeps the bound values, so they are cleared apart; a parameter not bound
    // again is then NULL.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::integer(int column) const
{
    // SQLite gives 0 for a NULL column; optionalInteger() tells the two apart.
    return sqlite3_column_int64(m_statement, column);
}

std::optional<qint64> SqliteStatement::optionalInteger(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its size: this call may convert the value to UTF-8, and the byte
    // count must be that of the converted text.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

FileResult sqliteFailure(sqlite3 *db, int code, const QString &path)
{
    const int systemError = db ? sqlite3_system_errno(db) : 0;
    qCInfo(lcFiles, "SQLite on %s: %s (%d)", qPrintable(path), db ? sqlite3_errmsg(db) : sqlite3_errstr(code), code);
    // The low byte is the primary code, so extended codes fall in with their family:
    // SQLITE_BUSY_SNAPSHOT, 517, gives 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return FileResult::failure(FileError::DatabaseBusy, path);
    case SQLITE_FULL: return FileResult::failure(FileError::DiskFull, path, systemError);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return FileResult::failure(FileError::NotADatabase, path);
    case SQLITE_READONLY:
        return systemError != 0 ? FileResult::fromErrno(systemError, FileError::ReadOnlyFile, path)
                                : FileResult::failure(FileError::ReadOnlyFile, path);
    case SQLITE_PERM:
    case SQLITE_AUTH: return FileResult::failure(FileError::PermissionDenied, path, systemError);
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return systemError != 0 ? FileResult::fromErrno(systemError, FileError::ReadFailed, path)
                                : FileResult::failure(FileError::ReadFailed, path);
    default: return FileResult::failure(FileError::WriteFailed, path, systemError);
    }
}
