// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The results as CSV (RFC 4180): UTF-8, one header row, CR LF after every
// row, a field in double quotes when it holds a comma, a quote, CR or LF
// (its quotes doubled), an empty field where a value is unknown. Times in
// milliseconds, the reactions to the microsecond ("215.250").

#include "files/FileResult.h"
#include "results/GameRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

enum class ResultsTable { Games, Presses };

QByteArray csvField(const QString &text);
QByteArray csvHeader(ResultsTable table);
QByteArray csvRow(const StoredGame &game);
QByteArray csvRow(const StoredPress &press);
// Microseconds as milliseconds with three decimals.
QByteArray millisecondsText(qint64 microseconds);

class ResultsDatabase;

// The table of the open database through `write`: the header, then every
// row, read in one snapshot. A read that fails on the way fails with its
// reason, after some rows may have gone to `write`: the caller keeps them
// back until it succeeds.
FileResult writeCsvTable(ResultsDatabase &db, ResultsTable table, const std::function<void(QByteArrayView)> &write);

// Writes the table of the database `fileName` in `folder`, read as it is
// (never made, migrated or written, and nothing made beside it), through
// `write`. Only the header when there is no database there. The table is
// read whole, in one snapshot, before the first byte goes to `write`: a
// database that cannot be read, or not to its end, fails with its reason
// and writes nothing.
FileResult exportResultsCsv(const QString &folder, const QString &fileName, ResultsTable table,
                            const std::function<void(QByteArrayView)> &write);
