// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One player's figures as charts (Qt Charts): the reaction times as a
// histogram in bins of a round width with the median marked, the median
// reaction of each game over time, and the lanes lost on for one lane count
// at a time. Each names its player, its axes carry their units and counts,
// and what they show is also the widget's accessible description, for a
// player who cannot see them.

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QLabel;

class ReactionCharts : public QWidget
{
    Q_OBJECT
public:
    // What the charts show of one player.
    struct Figures
    {
        QString player;
        QList<qint64> reactionsUs;  // every reaction counted, in any order
        // The median reaction of each game whose every hit was a reaction,
        // with the time the game began, oldest first.
        QList<std::pair<QDateTime, qint64>> gameMediansUs;
        // lane count -> lane counted from the top -> games lost there
        QMap<int, QMap<int, int>> lossesByLaneCount;
    };

    // Reaction times counted into bins of a round width (1, 2 or 5 times a
    // power of ten milliseconds, or 25 or 250), each starting at a multiple
    // of it: as many bins as about the square root of the number of times,
    // at least 5 where the spread allows and never more than 20.
    struct Histogram
    {
        qint64 firstUs = 0;
        qint64 binUs = 1000;
        QList<int> counts;
    };
    static Histogram histogram(const QList<qint64> &reactionsUs);

    explicit ReactionCharts(QWidget *parent = nullptr);

    void setFigures(const Figures &figures);
    // Nothing to show; `why` stands in the charts' place.
    void clear(const QString &why);

    // The lane count whose losses are shown; 0 for none.
    int shownLaneCount() const;

private:
    void showHistogram();
    void showProgress();
    void showLosses();
    void describe();

    Figures m_figures;
    std::optional<qint64> m_medianUs;
    QLabel *m_message;
    QWidget *m_charts;
    QChartView *m_histogramView;
    QChartView *m_progressView;
    QChartView *m_lossesView;
    QComboBox *m_laneCount;
};
