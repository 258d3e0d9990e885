// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/TrimSpaces.h"

#include <gtest/gtest.h>

// Checks that trimming takes only U+0020 spaces off both ends, leaving inner spaces and other
// white space alone.
TEST(TrimSpaces, BlanksOnly)
{
    // In "\t a " the leading tab stays and so shields the space after it; only the last space
    // goes.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("  Новый игрок  "), QStringLiteral("Новый игрок")},
        {"\t a ", "\t a"},
        {"    ", ""},
        {"", ""},
        {"a  b", "a  b"},
        {QString(QChar(0xA0)) + u'x' + u'\n', QString(QChar(0xA0)) + u'x' + u'\n'},
    };
    for (const auto &[text, trimmed] : cases)
        EXPECT_EQ(trimSpaces(text), trimmed) << text.toStdString();
}
