// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Writing and reading take full paths and use no member; only the listing depends on the temporary
// folder.
TempDir::TempDir()
{
    EXPECT_TRUE(dir_.isValid());
}

void TempDir::WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed ASSERT returns from this helper alone; the calling test runs on, marked failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray TempDir::ReadBytes(const QString &path)
{
    QFile file(path);
    // A missing file reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList TempDir::Entries() const
{
    // Hidden adds dot files, System adds broken links.
    return QDir(dir_.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
