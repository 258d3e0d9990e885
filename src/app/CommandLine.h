// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The command line, in the conventions of the platform (QCommandLineParser):
// --help and --version, and --export-results games|presses, which prints the
// results database as CSV and needs no display; beside them Qt's own options
// (-platform, -style, -display, ...), which go to Qt. Read before any window
// exists, so that the export never starts one.

#include "results/ResultsCsv.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>

class CommandLine
{
public:
    enum class Action {
        Play,         // no option: the game
        ShowHelp,     // text() to standard output, status 0
        ShowVersion,  // text() to standard output, status 0
        Export,       // table() as CSV to standard output
        Refuse,       // text() to standard error, status kUsageError
    };

    // The status of a command line that cannot be obeyed, as getopt's
    // programs end with.
    static constexpr int kUsageError = 2;

    // `arguments` with the program's name first.
    static CommandLine parse(const QStringList &arguments);

    Action action() const { return m_action; }
    ResultsTable table() const { return m_table; }
    // The help, the version line or the refusal, each ending with a line end.
    QString text() const { return m_text; }
    // Where Qt's own options and their values stand in the arguments given
    // to parse(), in order: what Qt is to be given besides the name.
    QList<qsizetype> qtArguments() const { return m_qtArguments; }
    // A -platform among them.
    bool choosesPlatform() const { return m_choosesPlatform; }

private:
    Action m_action = Action::Play;
    QList<qsizetype> m_qtArguments;
    bool m_choosesPlatform = false;
    ResultsTable m_table = ResultsTable::Games;
    QString m_text;
};

// Writes the table of the database in `folder` to `out` as CSV: status 0;
// or, where it cannot be read, one line on `err` naming the file and why,
// and status 1.
int exportResults(ResultsTable table, const QString &folder, std::FILE *out, std::FILE *err);
