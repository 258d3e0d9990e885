// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game's files started in a folder on a file worker of their own, as the
// program starts them, with a way to wait until the jobs submitted so far
// are done. Waits run the event loop, with a deadline only against a hang.

#include "files/FileWorker.h"
#include "settings/GameFiles.h"

#include "WaitUntil.h"

class StartedFiles
{
public:
    explicit StartedFiles(const QString &folder) : files(worker, QStringLiteral("Мигунок"))
    {
        bool done = false;
        files.start(folder, nullptr, [this, &done](const GameFiles::Start &found) {
            start = found;
            done = true;
        });
        WaitUntil([&] { return done; });
    }

    // Until every job submitted before this call has run.
    void Flush()
    {
        bool done = false;
        worker.submit(
            QString(), [] { return FileResult(); }, nullptr, [&done](const FileResult &) { done = true; });
        WaitUntil([&] { return done; });
    }

    FileWorker worker;
    GameFiles files;
    GameFiles::Start start;
};
