// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A prepared SQLite statement that is finalized when it goes away. Every
// value reaches SQLite through a bound parameter, never as text spliced into
// the statement, so a player's name is data whatever it holds.

#include "files/FileResult.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, QByteArrayView sql);
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    ~SqliteStatement();

    // The SQLite result code of preparing it (SQLITE_OK, 0, when it is ready).
    int prepareCode() const { return m_prepareCode; }

    // Parameters count from 1.
    void bind(int index, qint64 value);
    void bind(int index, const QString &text);
    void bind(int index, std::optional<qint64> value);
    void bindNull(int index);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Ready to run again with new values.
    void reset();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    std::optional<qint64> optionalInteger(int column) const;
    QString text(int column) const;

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_prepareCode = 0;
};

// The result code's meaning for the file layer, with SQLite's own message
// and the errno behind it in the "migunok.files" log. A busy or locked
// database is DatabaseBusy, which the results' worker waits out within its
// bound.
FileResult sqliteFailure(sqlite3 *db, int code, const QString &path);
