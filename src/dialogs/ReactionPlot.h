// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One player's reaction times as a histogram with the median marked, beside
// the lanes that player lost on. Painted by the widget itself: two plain bar
// charts need no chart library, and QPainter draws them sharp at any device
// pixel ratio. What it shows is also its accessible description, for a
// player who cannot see it.

#include "results/ResultsSummary.h"

#include <QList>
#include <QWidget>

class ReactionPlot : public QWidget
{
    Q_OBJECT
public:
    // Reaction times counted into equal bins from the fastest to the slowest.
    struct Histogram
    {
        qint64 firstUs = 0;  // where the first bin starts
        qint64 binUs = 1;    // the width of each bin
        QList<int> counts;
    };
    // At most `maxBins` bins, fewer for few times (about the square root of
    // their number); none for no times.
    static Histogram histogram(const QList<qint64> &reactionsUs, int maxBins = 20);

    explicit ReactionPlot(QWidget *parent = nullptr);

    void setDetail(const QString &player, const PlayerDetail &detail);
    // Nothing to show; `why` is written in the middle instead.
    void clear(const QString &why);

    QSize sizeHint() const override { return {600, 260}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void describe();

    QString m_player;
    QString m_message;
    Histogram m_histogram;
    std::optional<qint64> m_medianUs;
    int m_reactionCount = 0;
    QMap<int, int> m_lossesByLane;
};
