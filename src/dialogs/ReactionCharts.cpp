// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/ReactionCharts.h"

#include "results/ResultsSummary.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Turns one player's results into three charts and a text description for screen readers.
// setFigures() stores the figures, refills the lane count box and rebuilds everything from the
// stored copy; a new choice in the box rebuilds just the losses chart and the description. clear()
// empties the same state and shows a message in place of the charts. Each show method builds a
// fresh chart and hands it to replaceChart(), also when there is nothing to plot. Times are kept
// in microseconds and turned into milliseconds for display.
const QColor kMedianLineColor(200, 0, 0);
const QColor kLossBarColor(220, 0, 0);
constexpr int kMaxBins = 20;
constexpr int kMinBins = 5;

QString milliseconds(qint64 microseconds, int decimals = 0)
{
    // Rounds to the given decimals and writes the number the Russian way: 251400 microseconds give
    // "251".
    return QLocale(QLocale::Russian).toString(double(microseconds) / 1000.0, 'f', decimals);
}

// The round widths a player reads a bin by, in microseconds.
const QList<qint64> &readableWidths()
{
    // Runs from 1 ms to 50 s. The two extra widths are appended out of order, and histogram()
    // takes the first width that fits, so the list has to be sorted.
    static const QList<qint64> widths = [] {
        QList<qint64> list;
        for (qint64 decade = 1000; decade <= 10'000'000; decade *= 10)
            for (const qint64 step : {1, 2, 5})
                list << step * decade;
        list << 25'000 << 250'000;
        std::sort(list.begin(), list.end());
        return list;
    }();
    return widths;
}

qint64 floorTo(qint64 value, qint64 step)
{
    // Integer division cuts towards zero, which would round negative values up; the second branch
    // rounds them down: -1500 with a step of 1000 gives -((1500 + 999) / 1000) * 1000 = -2000. The
    // step must be positive.
    return value >= 0 ? value / step * step : -((-value + step - 1) / step) * step;
}

// A count axis that shows whole numbers only, from 0 to a round value at
// or above `most`.
QValueAxis *countAxis(int most, const QString &title)
{
    auto *axis = new QValueAxis;
    // At most about six ticks, 1, 2 or 5 times a power of ten apart: more
    // would crowd a chart of a few hundred pixels, whose labels Qt Charts
    // then cuts short.
    int step = 1;
    // For most = 23, step 1 leaves 23 and step 2 leaves 11, both above 5, and step 5 leaves 4,
    // which ends both loops. If none of the three factors fits, the next decade is tried.
    for (int decade = 1; most / step > 5; decade *= 10) {
        for (const int factor : {1, 2, 5}) {
            step = factor * decade;
            if (most / step <= 5)
                break;
        }
    }
    // A step of room above the fullest bar.
    const int top = (most + step) / step * step;
    axis->setRange(0, top);
    // Dynamic ticks stand at multiples of the step from the anchor. A fixed tick count would
    // divide the range evenly and could put ticks between whole numbers, which "%d" cannot show.
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTitleText(title);
    return axis;
}

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Little room around the plot: three charts share a window no taller
    // than the game window, and Qt Charts cuts an axis's labels short
    // ("…") where their plot leaves them no room.
    chart->setMargins(QMargins(4, 2, 4, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    return chart;
}

QChartView *newView(QWidget *parent, const QString &name, const QString &accessibleName)
{
    // The view starts with an empty chart, so replaceChart() finds an old one to delete from the
    // first call on.
    auto *view = new QChartView(newChart(QString()), parent);
    view->setObjectName(name);
    view->setAccessibleName(accessibleName);
    view->setRenderHint(QPainter::Antialiasing);
    // Two charts above each other fit the results window, which is no
    // taller than the game window.
    view->setMinimumSize(260, 150);
    // The charts take no keys, so Tab passes over them; their content reaches a screen reader
    // through describe().
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

// The view takes the new chart and lets the old one go.
void replaceChart(QChartView *view, QChart *chart)
{
    QChart *old = view->chart();
    view->setChart(chart);
    // setChart() gives the old chart back to the caller without deleting it. It goes after the
    // swap, and takes its series and axes along.
    delete old;
}

}  // namespace

// Sorts the times into equal bins whose edges are multiples of a round width. An empty list gives
// no bins at all, which showHistogram() checks for.
ReactionCharts::Histogram ReactionCharts::histogram(const QList<qint64> &reactionsUs)
{
    Histogram result;
    if (reactionsUs.isEmpty())
        return result;
    const auto [fastest, slowest] = std::minmax_element(reactionsUs.begin(), reactionsUs.end());
    // The square root of the number of times, kept within the limits: 10 reactions ask for 4 and
    // get 5, 100 get 10, 1000 ask for 32 and get 20.
    const int wanted = std::clamp(int(std::ceil(std::sqrt(double(reactionsUs.size())))), kMinBins, kMaxBins);
    // Counts bins between rounded edges, not the bare distance between the times. From 180 to 430
    // ms in bins of 50 ms the edges are 150 and 400, so (400 - 150) / 50 + 1 = 6 bins.
    const auto binsOf
        = [&](qint64 width) { return int((floorTo(*slowest, width) - floorTo(*fastest, width)) / width) + 1; };
    // The narrowest round width that needs no more bins than wanted.
    qint64 width = readableWidths().last();
    for (const qint64 candidate : readableWidths()) {
        if (binsOf(candidate) <= wanted) {
            width = candidate;
            break;
        }
    }
    result.binUs = width;
    // Starting at the rounded edge keeps every index below within counts: with bins of 50 ms from
    // 150 ms, 430 ms falls into 280 / 50 = 5, the last of six. A time exactly on an edge belongs
    // to the bin on its right.
    result.firstUs = floorTo(*fastest, width);
    result.counts.fill(0, binsOf(width));
    for (const qint64 time : reactionsUs)
        ++result.counts[int((time - result.firstUs) / width)];
    return result;
}

ReactionCharts::ReactionCharts(QWidget *parent)
    : QWidget(parent),
      m_message(new QLabel(this)),
      m_charts(new QWidget(this)),
      m_histogramView(newView(m_charts, QStringLiteral("reactionHistogram"), QStringLiteral("Время реакции"))),
      m_progressView(newView(m_charts, QStringLiteral("reactionProgress"), QStringLiteral("Медиана реакции по играм"))),
      m_lossesView(newView(m_charts, QStringLiteral("lossesByLane"), QStringLiteral("Проигрыши по полосам"))),
      m_laneCount(new QComboBox(m_charts))
{
    setAccessibleName(QStringLiteral("Графики игрока"));
    m_message->setObjectName(QStringLiteral("chartsMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_laneCount->setObjectName(QStringLiteral("laneCountChoice"));
    m_laneCount->setAccessibleName(QStringLiteral("Число полос для проигрышей"));

    auto *lossesRow = new QHBoxLayout;
    auto *laneCountLabel = new QLabel(QStringLiteral("Проигрыши при числе &полос:"), m_charts);
    laneCountLabel->setBuddy(m_laneCount);
    lossesRow->addWidget(laneCountLabel);
    lossesRow->addWidget(m_laneCount);
    lossesRow->addStretch();
    auto *grid = new QGridLayout(m_charts);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_histogramView, 0, 0, 1, 2);
    grid->addWidget(m_progressView, 1, 0, 2, 1);
    grid->addLayout(lossesRow, 1, 1);
    grid->addWidget(m_lossesView, 2, 1);
    // The two chart rows share the spare height, while the row with the lane count box keeps its
    // own. The progress chart spans that row too, so its lower edge lines up with the losses
    // chart.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_message);
    layout->addWidget(m_charts);
    // Runs when the player chooses, and also when clear() empties a filled box; setFigures()
    // silences it and redraws by itself.
    connect(m_laneCount, &QComboBox::currentIndexChanged, this, [this] {
        showLosses();
        describe();
    });
    clear(QString());
}

int ReactionCharts::shownLaneCount() const
{
    // An empty box has no current data, which converts to 0; showLosses() and describe() read that
    // as no losses.
    return m_laneCount->currentData().toInt();
}

void ReactionCharts::setFigures(const Figures &figures)
{
    m_figures = figures;
    m_medianUs = ResultsSummary::median(figures.reactionsUs);
    // Has to be read before the box is emptied below.
    const int before = shownLaneCount();
    {
        // Emptying and refilling the box changes its current index, and each change would redraw
        // the losses from a half-filled box.
        const QSignalBlocker quiet(m_laneCount);
        m_laneCount->clear();
        for (auto it = figures.lossesByLaneCount.cbegin(); it != figures.lossesByLaneCount.cend(); ++it)
            m_laneCount->addItem(QString::number(it.key()), it.key());
        // The lane count chosen before stays chosen for the next player.
        const int kept = m_laneCount->findData(before);
        m_laneCount->setCurrentIndex(kept >= 0 ? kept : 0);
    }
    // With one entry or none there is nothing to choose.
    m_laneCount->setEnabled(m_laneCount->count() > 1);
    m_message->hide();
    m_charts->show();
    showHistogram();
    showProgress();
    showLosses();
    describe();
}

void ReactionCharts::clear(const QString &why)
{
    m_figures = {};
    // Must be reset together with the figures and before the box is emptied: that can run
    // describe(), which takes a set median as proof that there are reactions to read.
    m_medianUs.reset();
    m_laneCount->clear();
    m_charts->hide();
    m_message->setText(why);
    m_message->show();
    // Comes after the box is emptied, because the describe() call this can cause would overwrite
    // the reason.
    setAccessibleDescription(why);
}

void ReactionCharts::showHistogram()
{
    QChart *chart = newChart(QStringLiteral("Время реакции: %1").arg(m_figures.player));
    const Histogram bins = histogram(m_figures.reactionsUs);
    if (bins.counts.isEmpty()) {
        chart->setTitle(chart->title() + QStringLiteral(" (нет засчитанных реакций)"));
        replaceChart(m_histogramView, chart);
        return;
    }
    // The bars as one stepped area over the bins' edges. The area does not
    // own the lines it is drawn between: they go with it as its children.
    auto *bars = new QAreaSeries;
    auto *upper = new QLineSeries(bars);
    auto *lower = new QLineSeries(bars);
    const auto ms = [](qint64 us) { return double(us) / 1000.0; };
    // Two points per bin draw its flat top, and the shared edge draws the step. Bins of 50 ms from
    // 150 ms with counts 3 and 5 give (150, 3), (200, 3), (200, 5), (250, 5).
    for (int i = 0; i < bins.counts.size(); ++i) {
        const qint64 left = bins.firstUs + i * bins.binUs;
        upper->append(ms(left), bins.counts[i]);
        upper->append(ms(left + bins.binUs), bins.counts[i]);
    }
    // The base line is straight, so its two ends are enough.
    lower->append(ms(bins.firstUs), 0);
    lower->append(ms(bins.firstUs + bins.binUs * bins.counts.size()), 0);
    bars->setUpperSeries(upper);
    bars->setLowerSeries(lower);
    bars->setName(QStringLiteral("Реакций в интервале %1 мс").arg(milliseconds(bins.binUs)));
    bars->setColor(QColor(0, 90, 200));
    bars->setBorderColor(QColor(0, 50, 140));
    chart->addSeries(bars);

    const int most = *std::max_element(bins.counts.begin(), bins.counts.end());
    auto *xAxis = new QValueAxis;
    xAxis->setRange(ms(bins.firstUs), ms(bins.firstUs + bins.binUs * bins.counts.size()));
    xAxis->setTickType(QValueAxis::TicksDynamic);
    xAxis->setTickAnchor(ms(bins.firstUs));
    // Past ten bins every second edge is labelled, so that the labels have room: twelve bins of 25
    // ms get a tick every 50 ms.
    xAxis->setTickInterval(ms(bins.binUs) * (bins.counts.size() > 10 ? 2 : 1));
    xAxis->setLabelFormat(QStringLiteral("%g"));
    xAxis->setTitleText(QStringLiteral("мс"));
    QValueAxis *yAxis = countAxis(most, QStringLiteral("нажатий"));
    // A series can be attached to an axis once both are in the chart, so addSeries() and addAxis()
    // come before attachAxis().
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    bars->attachAxis(xAxis);
    bars->attachAxis(yAxis);

    if (m_medianUs) {
        auto *median = new QLineSeries;
        median->setName(QStringLiteral("Медиана: %1 мс").arg(milliseconds(*m_medianUs)));
        // An upright line from the base to the top of the count axis, which is why that axis is
        // made first.
        median->append(ms(*m_medianUs), 0);
        median->append(ms(*m_medianUs), yAxis->max());
        median->setPen(QPen(kMedianLineColor, 2));
        chart->addSeries(median);
        median->attachAxis(xAxis);
        median->attachAxis(yAxis);
    }
    replaceChart(m_histogramView, chart);
}

void ReactionCharts::showProgress()
{
    QChart *chart = newChart(QStringLiteral("Медиана реакции по играм: %1").arg(m_figures.player));
    const auto &medians = m_figures.gameMediansUs;
    if (medians.isEmpty()) {
        chart->setTitle(chart->title() + QStringLiteral(" (нет игр без упреждений)"));
        replaceChart(m_progressView, chart);
        return;
    }
    auto *line = new QLineSeries;
    auto *points = new QScatterSeries;
    line->setName(QStringLiteral("Медиана игры, мс"));
    points->setMarkerSize(7);
    qint64 slowest = 0;
    for (const auto &[started, medianUs] : medians) {
        // QDateTimeAxis places points by milliseconds since the epoch, so the start time goes in
        // as that number.
        line->append(double(started.toMSecsSinceEpoch()), double(medianUs) / 1000.0);
        points->append(double(started.toMSecsSinceEpoch()), double(medianUs) / 1000.0);
        slowest = std::max(slowest, medianUs);
    }
    chart->addSeries(line);
    chart->addSeries(points);
    // The chart's theme gives the line its colour when the series is added, so the colour is
    // copied after addSeries().
    points->setColor(line->color());
    points->setBorderColor(line->color());
    // The points share the line's entry in the legend.
    chart->legend()->markers(points).first()->setVisible(false);

    auto *xAxis = new QDateTimeAxis;
    // Taking the ends of the list as the time range relies on the games being in order of their
    // start.
    const QDateTime first = medians.first().first;
    const QDateTime last = medians.last().first;
    // An evening's games are told apart by the minute and second, a few
    // days' by the hour, a year's by the day.
    const qint64 span = first.secsTo(last);
    // The tests run from the shortest span up. daysTo() counts calendar days, so a late evening on
    // 31 December and the next morning are one day apart and show the hour; 20 December to 5
    // January falls through to the form with the year.
    xAxis->setFormat(span < 3600                                     ? QStringLiteral("hh:mm:ss")
                         : first.daysTo(last) < 2                    ? QStringLiteral("dd.MM hh:mm")
                         : first.date().year() == last.date().year() ? QStringLiteral("dd.MM")
                                                                     : QStringLiteral("dd.MM.yy"));
    // The minute on each side keeps the end points off the frame and gives a single game a range
    // of two minutes instead of none.
    xAxis->setRange(first.addSecs(-60), last.addSecs(60));
    // One game still gets the two ticks an axis needs, and forty get four, as date labels are
    // wide.
    xAxis->setTickCount(std::clamp(int(medians.size()), 2, 4));
    xAxis->setTitleText(QStringLiteral("когда"));
    auto *yAxis = new QValueAxis;
    yAxis->setRange(0, double(slowest) / 1000.0);
    // Works from the range just set and widens it to round tick values, so it has to follow
    // setRange().
    yAxis->applyNiceNumbers();
    yAxis->setLabelFormat(QStringLiteral("%g"));
    yAxis->setTitleText(QStringLiteral("мс"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    // The casts give both list entries one type, without which the loop's braced list would not
    // compile.
    for (QAbstractSeries *series : {static_cast<QAbstractSeries *>(line), static_cast<QAbstractSeries *>(points)}) {
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    replaceChart(m_progressView, chart);
}

void ReactionCharts::showLosses()
{
    const int lanes = shownLaneCount();
    // The player's name is put in by the last arg(), so a "%1" inside the name is left as it is.
    QChart *chart = newChart(
        lanes > 0 ? QStringLiteral("Проигрыши по полосам, полос в игре: %1: %2").arg(lanes).arg(m_figures.player)
                  : QStringLiteral("Проигрыши по полосам: %1").arg(m_figures.player));
    if (lanes <= 0) {
        chart->setTitle(chart->title() + QStringLiteral(" (проигрышей нет)"));
        replaceChart(m_lossesView, chart);
        return;
    }
    const QMap<int, int> losses = m_figures.lossesByLaneCount.value(lanes);
    auto *set = new QBarSet(QStringLiteral("Проигрышей на полосе (сверху)"));
    set->setColor(kLossBarColor);
    QStringList categories;
    int most = 0;
    // Lanes without a loss get a bar of 0. Categories and bar values are matched by position, so
    // skipping a lane would shift the later bars under wrong numbers.
    for (int lane = 1; lane <= lanes; ++lane) {
        categories << QString::number(lane);
        *set << losses.value(lane);
        most = std::max(most, losses.value(lane));
    }
    // The series takes the bar set and the chart takes the series, so replaceChart() frees them
    // with the chart.
    auto *series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *xAxis = new QBarCategoryAxis;
    xAxis->append(categories);
    xAxis->setTitleText(QStringLiteral("полоса, считая сверху"));
    QValueAxis *yAxis = countAxis(most, QStringLiteral("игр"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
    replaceChart(m_lossesView, chart);
}

void ReactionCharts::describe()
{
    // The later parts are formatted on their own and then appended, so a percent sign in the name
    // is never taken for a placeholder.
    QString text = QStringLiteral("Игрок «%1». ").arg(m_figures.player);
    if (m_medianUs) {
        // Reading through this iterator needs at least one reaction; the median being set stands
        // for that.
        const auto fastest = std::min_element(m_figures.reactionsUs.begin(), m_figures.reactionsUs.end());
        text += QStringLiteral("Засчитанных реакций: %1, медиана %2 мс, быстрейшая %3 мс. ")
                    .arg(m_figures.reactionsUs.size())
                    .arg(milliseconds(*m_medianUs), milliseconds(*fastest));
    } else {
        text += QStringLiteral("Засчитанных реакций нет. ");
    }
    if (!m_figures.gameMediansUs.isEmpty())
        text += QStringLiteral("Игр без упреждений: %1, медиана первой %2 мс, последней %3 мс. ")
                    .arg(m_figures.gameMediansUs.size())
                    .arg(milliseconds(m_figures.gameMediansUs.first().second),
                         milliseconds(m_figures.gameMediansUs.last().second));
    const int lanes = shownLaneCount();
    if (lanes <= 0) {
        text += QStringLiteral("Проигрышей нет.");
    } else {
        QStringList parts;
        const QMap<int, int> losses = m_figures.lossesByLaneCount.value(lanes);
        // Names just the lanes that have an entry, in rising order, which keeps the spoken text
        // short; the chart also shows the others, as 0.
        for (auto it = losses.cbegin(); it != losses.cend(); ++it)
            parts << QStringLiteral("полоса %1: %2").arg(it.key()).arg(it.value());
        text += QStringLiteral("Проигрыши при числе полос %1, по полосам сверху: %2.")
                    .arg(lanes)
                    .arg(parts.join(QStringLiteral("; ")));
    }
    setAccessibleDescription(text);
}
