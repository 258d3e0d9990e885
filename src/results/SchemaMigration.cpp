// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/SchemaMigration.h"

#include "results/SqliteStatement.h"

#include <sqlite3.h>

// Brings a database up to the newest schema version by running the SQL steps it lacks. migrate()
// looks at the version without a lock first, so a current or newer database is left alone cheaply,
// then takes the write lock, looks again and runs the steps, the new version number and the commit
// as one transaction. Each way out after BEGIN, other than a successful commit, goes through a
// ROLLBACK. The list holds bare pointers, so the SQL texts must outlive this object.
SchemaMigration::SchemaMigration(QList<const char *> steps) : m_steps(std::move(steps)) { }

FileResult SchemaMigration::readVersion(sqlite3 *db, const QString &path, int &version)
{
    SqliteStatement query(db, "PRAGMA user_version");
    const int code = query.step();
    if (code != SQLITE_ROW)
        return sqliteFailure(db, code, path);
    version = int(query.integer(0));
    return {};
}

FileResult SchemaMigration::migrate(sqlite3 *db, const QString &path) const
{
    int version = 0;
    if (const FileResult read = readVersion(db, path, version); !read)
        return read;
    if (version > latestVersion())
        return FileResult::failure(FileError::NewerSchema, path);
    if (version == latestVersion())
        return {};

    // IMMEDIATE takes the write lock now, not at the first write, so the version read below cannot
    // change before the commit.
    if (const int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); code != SQLITE_OK)
        return sqliteFailure(db, code, path);
    const auto rollBack = [db, &path](int code) {
        // The failure is built before the ROLLBACK, which would replace the connection's message
        // and error number with its own.
        const FileResult failure = sqliteFailure(db, code, path);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failure;
    };
    if (const FileResult read = readVersion(db, path, version); !read) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return read;
    }
    if (version > latestVersion()) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return FileResult::failure(FileError::NewerSchema, path);
    }
    // The version is also the index of the first missing step: at version 1 of 2 only m_steps[1]
    // runs. If another copy has just finished the migration, the loop runs nothing.
    for (int step = version; step < latestVersion(); ++step) {
        if (const int code = sqlite3_exec(db, m_steps[step], nullptr, nullptr, nullptr); code != SQLITE_OK)
            return rollBack(code);
    }
    // A pragma takes no bound parameter; the number is the program's own.
    const QByteArray setVersion = "PRAGMA user_version = " + QByteArray::number(latestVersion());
    // user_version is stored in the database file and belongs to the transaction, so a rollback
    // undoes it together with the steps.
    if (const int code = sqlite3_exec(db, setVersion.constData(), nullptr, nullptr, nullptr); code != SQLITE_OK)
        return rollBack(code);
    // A COMMIT refused as busy leaves the transaction open, hence the rollback here too.
    if (const int code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK)
        return rollBack(code);
    return {};
}
