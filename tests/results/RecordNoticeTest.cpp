// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the desktop is told of a new record: whose in the summary, and the
// lane count, the starting delay (random said as such) and the median
// reaction in the body, each figure after a colon.

#include "results/RecordNotice.h"

#include <gtest/gtest.h>

TEST(RecordNotice, NamesThePlayerTheLaneCountTheDelayAndTheMedian)
{
    const auto record = [](const QString &player, int lanes, int delay, qint64 medianUs) {
        StoredGame game;
        game.game.player = player;
        game.game.lanes = lanes;
        game.game.startDelayMs = delay;
        game.medianReactionUs = medianUs;
        return game;
    };
    const struct
    {
        StoredGame game;
        const char *summary;
        const char *body;
    } cases[] = {
        {record(QStringLiteral("Аня"), 5, 200, 254'321), "Новый рекорд: Аня",
         "Полос: 5, начальная задержка: 200 мс, медиана реакции: 254,3 мс."},
        {record(QStringLiteral("Борис"), 12, 0, 345'600), "Новый рекорд: Борис",
         "Полос: 12, начальная задержка: случайная, медиана реакции: 345,6 мс."},
        // A name that markup would misread stays in the plain summary.
        {record(QStringLiteral("<b>&</b>"), 3, 10, 100'000), "Новый рекорд: <b>&</b>",
         "Полос: 3, начальная задержка: 10 мс, медиана реакции: 100,0 мс."},
    };
    for (const auto &c : cases) {
        const RecordNotice notice = recordNotice(c.game);
        EXPECT_EQ(notice.summary, QString::fromUtf8(c.summary));
        EXPECT_EQ(notice.body, QString::fromUtf8(c.body));
    }
}
