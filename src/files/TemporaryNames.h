// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The names of the store's temporary files: "." + the file's name + "." + six
// letters or digits + ".tmp", hidden and unlike anything a player names a
// file. Such a file lives only while a writer holds the folder's exclusive
// lock, so one seen under the lock was left by a writer that was killed.

#include <QByteArray>
#include <QString>

// A fresh random temporary name for the file name.
QString temporaryNameFor(const QString &fileName);

// True when the entry name is a temporary name for a file whose folded name
// is `foldedName`.
bool isTemporaryNameFor(const QString &entryName, const QString &foldedName);

// Removes, from the open folder, the given temporary entries that are regular
// files last changed more than a minute ago (anything else stays); the number
// removed. The caller holds the folder lock.
int removeStaleTemporaries(int folderFd, const QList<QByteArray> &names);
