// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/FolderLock.h"

#include "files/FileThreadCheck.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

FileResult FolderLock::acquire(const QString &folder, Mode mode)
{
    // Every store operation starts here.
    checkNotOnGuiThread("A file operation");
    if (m_folder.isValid())
        return FileResult::failure(FileError::LockBusy, folder);
    UniqueFd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isValid()) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return FileResult::failure(FileError::FolderMissing, folder, error);
        return FileResult::fromErrno(error, FileError::ReadFailed, folder);
    }
    // Never block inside flock: the file worker waits a held lock out in
    // short pauses, within its bound.
    const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    for (;;) {
        if (::flock(fd.get(), operation) == 0) {
            m_folder = std::move(fd);
            return {};
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return FileResult::fromErrno(errno, FileError::ReadFailed, folder);
        return FileResult::failure(FileError::LockBusy, folder, EWOULDBLOCK);
    }
}
