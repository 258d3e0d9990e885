// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A results database as version 1 of the program left it: its tables and
// triggers made by that version's own step of the schema (ResultsSchema.h),
// and games of every kind recorded into them as version 1 recorded them (a
// game's reaction figures over all its lit presses, anticipations among
// them): played games won, lost and dropped with their presses, imported
// games with their settings and without, and a name that is hard to quote.

#include <QString>
#include <QStringList>

// Makes the file at `path`; false, with why, where it could not.
bool makeResultsV1(const QString &path, QString *error = nullptr);

// Every row of the games and presses of the file at `path`, as text, with
// the columns version 1 has (so that a file of a later version reads the
// same where those are kept).
QStringList resultsV1Rows(const QString &path);
