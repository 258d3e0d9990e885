// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/FilesLog.h"

#include <cstring>

// Failed file results end up here as info lines naming operation, path and reason. The category's
// threshold is warning, so they stay hidden until a logging rule enables info.
Q_LOGGING_CATEGORY(lcFiles, "migunok.files", QtWarningMsg)

void logFileResult(const char *operation, const FileResult &result)
{
    if (result.isOk())
        return;
    // Zero means no system call set a reason, so strerror is skipped.
    if (result.systemError() != 0)
        qCInfo(lcFiles, "%s %s: not done, %s (%s)", operation, qPrintable(result.path()), fileErrorName(result.error()),
               std::strerror(result.systemError()));
    else
        qCInfo(lcFiles, "%s %s: not done, %s", operation, qPrintable(result.path()), fileErrorName(result.error()));
}
