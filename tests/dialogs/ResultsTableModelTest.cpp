// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A results table of a million rows: only the pages shown are asked for,
// one at a time, only a few are held, and an answer for an earlier reading
// is not shown.

#include "dialogs/ResultsTableModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct Asked
{
    quint64 generation = 0;
    int first = 0;
};

QList<ResultsTableModel::Row> RowsFrom(int first, int count)
{
    QList<ResultsTableModel::Row> rows;
    for (int row = first; row < first + count; ++row)
        rows.append({{QStringLiteral("игрок %1").arg(row), QString::number(row % 7)}, {}});
    return rows;
}

QString Text(const ResultsTableModel &model, int row, int column = 0)
{
    return model.index(row, column).data().toString();
}

int PagesHeld(const ResultsTableModel &model)
{
    int held = 0;
    for (int row = 0; row < model.rowCount(); row += ResultsTableModel::kPageRows)
        held += model.isHeld(row);
    return held;
}

}  // namespace

TEST(ResultsTableModel, HoldsAFewPagesOfAMillionRowsAndAsksOnlyForThoseShown)
{
    constexpr int kRows = 1'000'000;
    constexpr int kPage = ResultsTableModel::kPageRows;
    ResultsTableModel model({QStringLiteral("Игрок"), QStringLiteral("Игр")});
    QList<Asked> asked;
    model.setFetch([&](quint64 generation, int first, int count) {
        EXPECT_EQ(count, kPage);
        asked.append({generation, first});
    });
    const auto answer = [&] {
        while (!asked.isEmpty()) {
            const Asked next = asked.takeFirst();
            model.setPage(next.generation, next.first, RowsFrom(next.first, std::min(kPage, kRows - next.first)));
        }
    };
    model.reset(kRows, 0, RowsFrom(0, kPage));
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(Text(model, 199, 1), QStringLiteral("3"));
    EXPECT_TRUE(asked.isEmpty());

    // A row not held is "…" until its page comes; one page is asked at a time.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(Text(model, 500'123), QStringLiteral("…"));
    EXPECT_EQ(Text(model, 500'124), QStringLiteral("…"));
    EXPECT_EQ(Text(model, 700'000), QStringLiteral("…"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front().first, 500'000);
    answer();
    EXPECT_EQ(Text(model, 500'123), QStringLiteral("игрок 500123"));
    EXPECT_EQ(Text(model, 700'000), QStringLiteral("игрок 700000"));
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.front().at(0).toModelIndex().row(), 500'000);
    EXPECT_EQ(changed.front().at(1).toModelIndex().row(), 500'199);

    // Shown from the top to the end: never more than a few pages held.
    int mostHeld = 0;
    for (int row = 0; row < kRows; row += 4 * kPage + 1) {
        Text(model, row);
        answer();
        ASSERT_EQ(Text(model, row), QStringLiteral("игрок %1").arg(row));
        mostHeld = std::max(mostHeld, PagesHeld(model));
    }
    EXPECT_LE(mostHeld, ResultsTableModel::kMaxPages);
    EXPECT_GE(mostHeld, ResultsTableModel::kMaxPages - 1);
    EXPECT_FALSE(model.isHeld(0));
    EXPECT_EQ(Text(model, kRows - 1), QStringLiteral("…"));
    answer();
    EXPECT_EQ(Text(model, kRows - 1), QStringLiteral("игрок 999999"));

    // Read again: what was asked before comes too late to be shown.
    Text(model, 300'000);
    ASSERT_EQ(asked.size(), 1);
    const Asked stale = asked.takeFirst();
    model.reset(10, 0, {});
    model.setPage(stale.generation, 0, RowsFrom(0, 10));
    EXPECT_EQ(Text(model, 0), QStringLiteral("…"));
    answer();
    EXPECT_EQ(Text(model, 9), QStringLiteral("игрок 9"));
    EXPECT_EQ(model.index(10, 0).data(), QVariant());
}
