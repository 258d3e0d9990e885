// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The file layer's logging category, "migunok.files". Quiet by default; with
// QT_LOGGING_RULES="migunok.files.info=true" it says at info level why a
// file was not read or written.

#include "files/FileResult.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFiles)

// Logs a failed operation (nothing for a success).
void logFileResult(const char *operation, const FileResult &result);
