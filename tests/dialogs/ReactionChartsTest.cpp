// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The player's charts: bins a player can read, axes with counts and units,
// the median marked with its value, the losses of one lane count at a time,
// the player named, the figures said in words, and sharp at a ratio of 2.

#include "dialogs/ReactionCharts.h"

#include "MixedBlocks.h"
#include "NamedChild.h"

#include <QAbstractAxis>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLineSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <numeric>

namespace {

struct BinsCase
{
    const char *what;
    QList<qint64> reactionsUs;
    qint64 binUs;
    qint64 firstUs;
    int bins;
};

QList<qint64> Spread(qint64 fromUs, qint64 toUs, int count)
{
    QList<qint64> times;
    for (int i = 0; i < count; ++i)
        times << fromUs + (toUs - fromUs) * i / std::max(1, count - 1);
    return times;
}

TEST(ReactionCharts, BinsAreRoundAndHoldEveryTime)
{
    const BinsCase cases[] = {
        // Three times: at least five bins where the spread allows.
        {"three times", {200'000, 250'000, 300'000}, 25'000, 200'000, 5},
        // About the square root of a hundred: no more than ten bins.
        {"a hundred times", Spread(151'000, 449'000, 100), 50'000, 150'000, 6},
        // Ten thousand would want a hundred: twenty at most.
        {"ten thousand times", Spread(100'000, 900'000, 10'000), 50'000, 100'000, 17},
        {"one time", {312'400}, 1'000, 312'000, 1},
        {"one slow outlier", QList<qint64>({180'000, 190'000, 200'000, 210'000, 5'000'000}), 2'000'000, 0, 3},
    };
    for (const BinsCase &c : cases) {
        SCOPED_TRACE(c.what);
        const ReactionCharts::Histogram bins = ReactionCharts::histogram(c.reactionsUs);
        EXPECT_EQ(bins.binUs, c.binUs);
        EXPECT_EQ(bins.firstUs, c.firstUs);
        EXPECT_EQ(bins.counts.size(), c.bins);
        EXPECT_EQ(std::accumulate(bins.counts.begin(), bins.counts.end(), 0), c.reactionsUs.size());
        EXPECT_LE(bins.counts.size(), 20);
    }
    EXPECT_TRUE(ReactionCharts::histogram({}).counts.isEmpty());
}

ReactionCharts::Figures SomeFigures()
{
    ReactionCharts::Figures figures;
    figures.player = QStringLiteral("Аня");
    figures.reactionsUs = {250'000, 300'000, 312'000, 330'000, 410'000};
    const QDateTime day(QDate(2026, 12, 1), QTime(18, 0));
    figures.gameMediansUs = {{day, 330'000}, {day.addDays(3), 300'000}, {day.addDays(9), 280'000}};
    figures.lossesByLaneCount[3] = {{1, 2}, {3, 1}};
    figures.lossesByLaneCount[12] = {{5, 4}};
    return figures;
}

QChart *Chart(const ReactionCharts &charts, const char *name)
{
    return namedChild<QChartView>(charts, name)->chart();
}

QValueAxis *ValueAxis(QChart *chart, Qt::Orientation orientation)
{
    const QList<QAbstractAxis *> axes = chart->axes(orientation);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
}

TEST(ReactionCharts, TheHistogramHasCountsInMillisecondsAndTheMedianWithItsUnit)
{
    ReactionCharts charts;
    charts.setFigures(SomeFigures());
    QChart *chart = Chart(charts, "reactionHistogram");
    EXPECT_TRUE(chart->title().contains(QStringLiteral("Аня")));
    QValueAxis *y = ValueAxis(chart, Qt::Vertical);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->min(), 0);
    EXPECT_GE(y->max(), 2);  // the fullest bin
    EXPECT_EQ(y->labelFormat(), QStringLiteral("%d"));
    QValueAxis *x = ValueAxis(chart, Qt::Horizontal);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->titleText(), QStringLiteral("мс"));
    EXPECT_GT(x->tickInterval(), 0);
    // Ticks every bin or every other: as many as the bins, give or take.
    EXPECT_LE((x->max() - x->min()) / x->tickInterval(), 10);
    QStringList names;
    for (QAbstractSeries *series : chart->series())
        names << series->name();
    EXPECT_TRUE(names.contains(QStringLiteral("Медиана: 312 мс"))) << names.join(", ").toStdString();
}

TEST(ReactionCharts, LossesAreShownForOneLaneCountAtATime)
{
    ReactionCharts charts;
    charts.setFigures(SomeFigures());
    auto *choice = namedChild<QComboBox>(charts, "laneCountChoice");
    ASSERT_EQ(choice->count(), 2);
    const auto bars = [&] {
        auto *series = qobject_cast<QBarSeries *>(Chart(charts, "lossesByLane")->series().value(0));
        QList<qreal> values;
        if (series && !series->barSets().isEmpty())
            for (int i = 0; i < series->barSets().first()->count(); ++i)
                values << series->barSets().first()->at(i);
        return values;
    };
    EXPECT_EQ(charts.shownLaneCount(), 3);
    EXPECT_EQ(bars(), QList<qreal>({2, 0, 1}));
    EXPECT_TRUE(charts.accessibleDescription().contains(QStringLiteral("при числе полос 3")));
    choice->setCurrentIndex(1);
    EXPECT_EQ(charts.shownLaneCount(), 12);
    QList<qreal> twelve(12, 0);
    twelve[4] = 4;
    EXPECT_EQ(bars(), twelve);
    EXPECT_TRUE(Chart(charts, "lossesByLane")->title().contains(QStringLiteral("полос в игре: 12")));
    EXPECT_TRUE(charts.accessibleDescription().contains(QStringLiteral("полоса 5: 4")));
}

TEST(ReactionCharts, TheFiguresAreSaidInWords)
{
    ReactionCharts charts;
    charts.setFigures(SomeFigures());
    const QString said = charts.accessibleDescription();
    for (const QString &part :
         {QStringLiteral("Аня"), QStringLiteral("реакций: 5"), QStringLiteral("медиана 312 мс"),
          QStringLiteral("быстрейшая 250 мс"), QStringLiteral("первой 330 мс"), QStringLiteral("последней 280 мс")})
        EXPECT_TRUE(said.contains(part)) << part.toStdString() << " not in: " << said.toStdString();
    charts.clear(QStringLiteral("Выберите игрока"));
    EXPECT_EQ(charts.accessibleDescription(), QStringLiteral("Выберите игрока"));
}

// Drawn at the screen's density: at a ratio of 2 the chart's lines and
// letters have edges inside the 2 x 2 blocks of a logical pixel, which a
// picture drawn at logical size and magnified never has.
TEST(ReactionCharts, SharpAtARatioOfTwo)
{
    ReactionCharts charts;
    charts.resize(900, 600);
    charts.setFigures(SomeFigures());
    charts.show();
    QWidget *view = namedChild<QChartView>(charts, "reactionHistogram");
    if (view->devicePixelRatioF() < 2)
        GTEST_SKIP() << "needs a device pixel ratio of 2 (the QT_SCALE_FACTOR=2 run)";
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), view->size() * 2);
    EXPECT_GT(mixedBlocks(shown, QRect(QPoint(), view->size() - QSize(1, 1))), 200);
}

}  // namespace
