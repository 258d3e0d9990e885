// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The results database's schema carries its version (PRAGMA user_version),
// and every version has one step that brings a database of the version
// before it up to it. A database is brought to the newest version in one
// transaction, so a copy killed half way leaves the old version whole; a
// database of a newer version than this program knows is refused before
// anything is written to it, so an older copy never damages what a newer
// one made.

#include "files/FileResult.h"

#include <QList>
#include <QString>

struct sqlite3;

class SchemaMigration
{
public:
    // steps[i] brings version i to version i + 1: the newest version is the
    // number of steps. Each step is SQL of the program's own (no value from
    // outside in it), run whole in the migration's one transaction: the
    // schema and whatever the step does to the rows kept so far.
    explicit SchemaMigration(QList<const char *> steps);

    int latestVersion() const { return int(m_steps.size()); }

    // The database's version: 0 for a new, empty file. A file that is not a
    // database is NotADatabase, a held write lock in the rollback journal
    // mode DatabaseBusy; nothing is written.
    static FileResult readVersion(sqlite3 *db, const QString &path, int &version);

    // Runs the steps the database lacks. NewerSchema, with nothing written,
    // when its version is above the latest. Another copy may migrate the
    // same file at the same moment: the version is read again under the
    // write lock, and only the steps still missing then are run.
    FileResult migrate(sqlite3 *db, const QString &path) const;

private:
    QList<const char *> m_steps;
};
