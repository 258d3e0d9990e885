// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestRun.h"
#include "files/LockedFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A window that touches a file on its own thread stops the test.
    setFileThreadCheck(true);
    ::testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
