// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A small tmpfs over a folder, for a read-only or full disk that even root
// cannot write to; unmounted again when the object goes. Mounting needs the
// right to mount: tests mount through TmpfsTest, which skips where it is
// missing.

#include "TempDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <sys/mount.h>

class TmpfsMount
{
public:
    // options as for mount -o, e.g. "size=64k".
    TmpfsMount(const QString &folder, const QByteArray &options) : folder_(QFile::encodeName(folder))
    {
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TmpfsMount()
    {
        if (!mounted_)
            return;
        // The file store leaves the process in the folder of the last file it
        // looked at, which would keep the mount busy.
        QDir::setCurrent(QStringLiteral("/"));
        if (::umount(folder_.constData()) != 0)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool Mounted() const { return mounted_; }
    bool RemountReadOnly()
    {
        return ::mount("tmpfs", folder_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// A test on a fresh folder with a tmpfs over it, skipped where mounting is
// not allowed. A fixture that needs other mount options passes them on.
class TmpfsTest : public ::testing::Test
{
protected:
    explicit TmpfsTest(const QByteArray &options = "size=64k") : mount(folder, options) { }

    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(folder).isDir());
        if (!mount.Mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN)";
    }

    TempDir dir;
    const QString folder = MadeFolder(dir);  // the mount point
    TmpfsMount mount;

private:
    static QString MadeFolder(const TempDir &dir)
    {
        const QString path = dir.File(QStringLiteral("mnt"));
        QDir().mkdir(path);
        return path;
    }
};
