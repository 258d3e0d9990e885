// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/FileThreadCheck.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

std::atomic<bool> checkOn {false};

}  // namespace

void setFileThreadCheck(bool on)
{
    checkOn.store(on);
}

void checkNotOnGuiThread(const char *operation)
{
    if (!checkOn.load())
        return;
    const QCoreApplication *app = QCoreApplication::instance();
    // By class name: the core library does not link Qt's GUI module.
    if (app && app->inherits("QGuiApplication") && QThread::currentThread() == app->thread())
        qFatal("%s ran on the GUI thread: file work belongs on the file thread", operation);
}
