// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the player is told of the game's files.

#include "settings/GameFiles.h"

#include <gtest/gtest.h>

namespace {

// Checks the Russian message for a failed write, which quotes the file given by the caller, not
// the path in the result, here only the folder.
TEST(GameFiles, FailureTextNamesTheFileTheReasonAndTheCount)
{
    const FileResult busy = FileResult::failure(FileError::LockBusy, QStringLiteral("/data"));
    EXPECT_EQ(writeFailureText(QStringLiteral("/data/История.txt"), busy),
              QStringLiteral("Не удалось записать файл \"/data/История.txt\": файл занят другой копией программы."));
    EXPECT_TRUE(
        writeFailureText(QStringLiteral("/data/История.txt"), busy, 3).endsWith(QStringLiteral("Не записано: 3.")));
    // Each file comes with its own count; the text ends with 2, the count given for История.txt,
    // not with the sum 3.
    const QString both = writeFailureText(busy, {{"/data/Программа.ini", 1}, {"/data/История.txt", 2}});
    EXPECT_TRUE(both.contains(QStringLiteral("\"/data/Программа.ini\"")));
    EXPECT_TRUE(both.endsWith(QStringLiteral("Не записано: 2.")));
}

}  // namespace
