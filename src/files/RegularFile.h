// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The one rule for a file the program may read or write: a regular file,
// reached under its name in its folder without following a symlink, and,
// once opened, still that very file. A directory, FIFO, socket, device or
// symlink under the name is never opened in a way that could block, never
// followed and never written. The text store, the history import and the
// results database all look and open through here.

#include "files/FileResult.h"
#include "files/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Whether two looks at a name saw one and the same file.
bool isSameFile(const struct stat &a, const struct stat &b);

// What stands under `name` in the open folder, looked at without following
// it and without opening it (for a file another library opens itself):
// Missing, NotAFile, the reason it could not be looked at, or NoError with
// `info`. `path` names the file in the result.
FileResult lookAtRegularFile(int folderFd, const QByteArray &name, struct stat &info, const QString &path);

// Opens `name` in the open folder (AT_FDCWD and a full path for none) with
// `flags`, and O_NOFOLLOW, O_NONBLOCK and O_CLOEXEC, so that a symlink is
// never followed nor a FIFO waited on; `info` gets what opened. What opened
// must be a regular file (NotAFile otherwise), and, where `expected` is
// given, the file of that earlier look (ChangedDuringWrite otherwise). A
// failure to open is ReadFailed or WriteFailed by the flags' access mode.
FileResult openRegularFile(int folderFd, const QByteArray &name, int flags, UniqueFd &fd, struct stat &info,
                           const QString &path, const struct stat *expected = nullptr);
