// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Bytes held back for the export: every one given back in order, past the
// memory bound from a temporary file that no name reaches.

#include "results/SpillBuffer.h"

#include "TempDir.h"

#include <QDir>
#include <QScopeGuard>

#include <gtest/gtest.h>

TEST(SpillBuffer, EveryByteComesBackInOrderAndNoFileIsLeftWithAName)
{
    TempDir temporary;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.Path()));
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", previous); });
    for (const int pieces : {3, 5000}) {
        SCOPED_TRACE(pieces);
        SpillBuffer buffer(64);
        QByteArray expected;
        for (int i = 0; i < pieces; ++i) {
            const QByteArray piece = QByteArray::number(i) + ',';
            buffer.append(piece);
            expected.append(piece);
        }
        EXPECT_EQ(buffer.isSpilled(), expected.size() > 64);
        EXPECT_TRUE(temporary.Entries().isEmpty());
        QByteArray given;
        ASSERT_TRUE(buffer.isWhole());
        ASSERT_TRUE(buffer.giveTo([&](QByteArrayView bytes) { given.append(bytes); }));
        EXPECT_EQ(given, expected);
    }
}
