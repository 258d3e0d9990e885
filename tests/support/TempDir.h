// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A fresh folder per test, removed afterwards, with helpers to put exact
// bytes in files and read them back.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempDir
{
public:
    TempDir();
    QString Path() const { return dir_.path(); }
    QString File(const QString &name) const { return dir_.path() + u'/' + name; }

    static void WriteBytes(const QString &path, const QByteArray &bytes);
    static QByteArray ReadBytes(const QString &path);
    // Names of the entries in the folder, sorted.
    QStringList Entries() const;

private:
    QTemporaryDir dir_;
};
