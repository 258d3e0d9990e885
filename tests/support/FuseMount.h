// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A FUSE file system over a folder: bindfs, which, like many FUSE file
// systems and NFS, makes no unnamed temporary file (O_TMPFILE) and refuses
// rename flags (RENAME_NOREPLACE, RENAME_EXCHANGE). Unmounted again when
// the object goes. Tests mount through FuseTest, which skips where bindfs or
// /dev/fuse is missing.

#include "TempDir.h"
#include "WaitUntil.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

class FuseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkdir(backing) && QDir().mkdir(folder));
        const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        if (bindfs.isEmpty())
            GTEST_SKIP() << "bindfs is not installed (the Debian package bindfs)";
        QProcess mount;
        mount.start(bindfs, {QStringLiteral("--no-allow-other"), backing, folder});
        ASSERT_TRUE(mount.waitForFinished(HangMs(60000))) << "bindfs did not return";
        if (mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            GTEST_SKIP() << "cannot mount FUSE here: " << mount.readAllStandardError().toStdString();
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), folder});
    }

    TempDir dir;
    const QString backing = dir.File(QStringLiteral("backing"));
    const QString folder = dir.File(QStringLiteral("mnt"));  // the mount point
    bool mounted = false;
};
