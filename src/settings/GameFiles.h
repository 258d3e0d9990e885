// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game's two files as the windows reach them: every call queues its
// work on the file worker and returns at once; what the window needs back
// comes as a call on the GUI thread. The files' state (the folder, whether
// the settings file may be written) lives with the jobs and is touched only
// on the file thread.

#include "files/FileWorker.h"
// The lines that logLine() is given.
#include "files/HistoryLine.h"
#include "settings/SettingsFile.h"

#include <QList>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class GameFiles
{
public:
    // What start-up found: the values the game starts with (the defaults
    // when the file could not be read), and the folder chosen.
    struct Start
    {
        QString folder;
        SettingsValues values;
        FileResult settingsRead;  // why the file's values are not used, if they are not
    };

    explicit GameFiles(FileWorker &worker, const QString &title);

    // Queues the start-up: `chooseFolder` picks (and makes, when missing) the
    // data folder on the file thread; then the settings file is read,
    // rebuilt and written, and the log created when missing (never emptied),
    // which also clears away temporary files that killed writers left.
    void start(std::function<QString()> chooseFolder, QObject *context, std::function<void(const Start &)> done);
    void start(const QString &folder, QObject *context, std::function<void(const Start &)> done);

    // A line added to the log.
    void logLine(const QString &line);
    // The two values written to the settings file (not when it could not be
    // read at start-up). A failure comes through the worker's failed().
    void saveSettings(qint32 laneCount, qint32 baseInterval);
    // The values in the settings file now, or nothing when it is missing,
    // could not be read, or was not readable at start-up.
    void readCurrentSettings(QObject *context, std::function<void(std::optional<SettingsValues>)> done);

    FileWorker &worker() { return m_worker; }
    // Known once start-up has chosen the folder.
    QString settingsPath() const;
    QString logPath() const;

private:
    struct State;

    FileWorker &m_worker;
    QString m_title;
    QString m_folder;
    std::shared_ptr<State> m_state;
};

// The text of the box that tells the player the file at `path` was not
// written, and how many writes were given up when more than one.
QString writeFailureText(const QString &path, const FileResult &result, int dropped = 1);
// The same for every file in `givenUp`, one paragraph each.
QString writeFailureText(const FileResult &result, const QList<GivenUp> &givenUp);
