// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/ReactionPlot.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Turns one player's reaction times and lost lanes into two bar charts painted side by side.
// setDetail() does the counting once (bins, median, number of times) and stores the results, so
// paintEvent() has only to scale stored numbers to the widget's present size. setDetail() and
// clear() both replace all the fields before they ask for a repaint, so figures of two players
// never mix. An empty player name is the sign that there is nothing to chart, and the message is
// painted instead.
const QColor kMedianColor(200, 0, 0);

QString plotMilliseconds(qint64 microseconds)
{
    return QLocale(QLocale::Russian).toString(double(microseconds) / 1000.0, 'f', 1);
}

// Bars of `counts` standing on the bottom of `area`, the tallest reaching its top.
void drawBars(QPainter &painter, const QRectF &area, const QList<int> &counts, const QColor &fill)
{
    // max_element() of an empty list gives end(), which must not be dereferenced. A tallest of 0
    // also ends the function before the divisions by the list's size and by `tallest`.
    const int tallest = counts.isEmpty() ? 0 : *std::max_element(counts.begin(), counts.end());
    if (tallest == 0)
        return;
    const qreal width = area.width() / qreal(counts.size());
    for (int i = 0; i < counts.size(); ++i) {
        // The area's height is a qreal, so the product is not cut to whole numbers: a count of 3
        // beside a tallest of 12 fills 25 of 100 pixels.
        const qreal height = area.height() * counts.at(i) / tallest;
        // One pixel stays free on either side of a bar. In a slot under 3 pixels wide the bar
        // keeps a width of 1, where the subtraction would make it vanish or turn negative.
        const QRectF bar(area.left() + i * width + 1, area.bottom() - height, std::max<qreal>(width - 2, 1), height);
        painter.fillRect(bar, fill);
    }
}

}  // namespace

ReactionPlot::Histogram ReactionPlot::histogram(const QList<qint64> &reactionsUs, int maxBins)
{
    Histogram result;
    if (reactionsUs.isEmpty() || maxBins < 1)
        return result;
    const auto [fastest, slowest] = std::minmax_element(reactionsUs.begin(), reactionsUs.end());
    // 50 times give 8 bins (the root is 7.07, rounded up); 1000 times would give 32 and are held
    // to `maxBins`.
    const int bins = std::clamp(int(std::ceil(std::sqrt(double(reactionsUs.size())))), 1, maxBins);
    // Both ends count, so times that are all equal span 1 and not 0.
    const qint64 span = *slowest - *fastest + 1;
    result.firstUs = *fastest;
    // Rounded up, so that the slowest time still falls into the last bin. Times from 200000 to
    // 200009 in 4 bins span 10 and get a width of 3: the slowest has index 9 / 3 = 3. A width of 2
    // would give it index 4, past the end of the counts.
    result.binUs = std::max<qint64>(1, (span + bins - 1) / bins);
    result.counts.fill(0, bins);
    for (qint64 time : reactionsUs)
        ++result.counts[int((time - result.firstUs) / result.binUs)];
    return result;
}

ReactionPlot::ReactionPlot(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("График времени реакции и проигрышей по полосам"));
    setMinimumSize(320, 160);
    setFocusPolicy(Qt::NoFocus);
    clear(QString());
}

void ReactionPlot::setDetail(const QString &player, const PlayerDetail &detail)
{
    m_player = player;
    m_message.clear();
    m_histogram = histogram(detail.reactionsUs);
    m_medianUs = ResultsSummary::median(detail.reactionsUs);
    m_reactionCount = int(detail.reactionsUs.size());
    m_lossesByLane = detail.lossesByLane;
    describe();
    update();
}

void ReactionPlot::clear(const QString &why)
{
    m_player.clear();
    m_message = why;
    m_histogram = {};
    m_medianUs.reset();
    m_reactionCount = 0;
    m_lossesByLane.clear();
    setAccessibleDescription(why);
    update();
}

void ReactionPlot::describe()
{
    QString text = QStringLiteral("Игрок «%1». ").arg(m_player);
    if (m_medianUs)
        text += QStringLiteral("Нажатий на горящую полосу: %1, медиана %2 мс. ")
                    .arg(m_reactionCount)
                    .arg(plotMilliseconds(*m_medianUs));
    else
        text += QStringLiteral("Нажатий на горящую полосу нет. ");
    // QMap iterates in the order of its keys, so the lanes are read out from the top down.
    if (m_lossesByLane.isEmpty()) {
        text += QStringLiteral("Проигрышей нет.");
    } else {
        QStringList lanes;
        for (auto it = m_lossesByLane.cbegin(); it != m_lossesByLane.cend(); ++it)
            lanes << QStringLiteral("полоса %1: %2").arg(it.key()).arg(it.value());
        text += QStringLiteral("Проигрыши по полосам сверху: %1.").arg(lanes.join(QStringLiteral("; ")));
    }
    setAccessibleDescription(text);
}

void ReactionPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QColor ink = palette().color(QPalette::Text);
    painter.setPen(ink);
    if (m_player.isEmpty()) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_message);
        return;
    }

    const QFontMetrics metrics(font());
    const int line = metrics.height();
    const qreal margin = 8;
    // In a widget 600 wide the inner area is 584 wide. The left chart takes 62% of that less a
    // margin, about 354, and the right one the 214 that remain after a gap of two margins.
    const QRectF whole = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const QRectF left(whole.left(), whole.top(), whole.width() * 0.62 - margin, whole.height());
    const QRectF right(left.right() + 2 * margin, whole.top(), whole.right() - left.right() - 2 * margin,
                       whole.height());
    const QColor bars = palette().color(QPalette::Highlight);

    // The reaction times: a title, the bars, the axis with its two ends.
    painter.drawText(QRectF(left.left(), left.top(), left.width(), line), Qt::AlignLeft,
                     QStringLiteral("Время реакции, мс"));
    // A line of text and 4 pixels are kept free above for the title and below for the axis
    // figures.
    const QRectF histogramArea = left.adjusted(0, line + 4, 0, -line - 4);
    if (m_histogram.counts.isEmpty()) {
        painter.drawText(histogramArea, Qt::AlignCenter, QStringLiteral("Нет нажатий на горящую полосу"));
    } else {
        drawBars(painter, histogramArea, m_histogram.counts, bars);
        painter.setPen(ink);
        painter.drawLine(histogramArea.bottomLeft(), histogramArea.bottomRight());
        // The end of the last bin, not the slowest time: widths are rounded up, so the axis may
        // reach a little past it. The bars fill the same range, which keeps the median's place
        // true to them.
        const qint64 lastUs = m_histogram.firstUs + m_histogram.binUs * m_histogram.counts.size();
        const QRectF below(histogramArea.left(), histogramArea.bottom() + 2, histogramArea.width(), line);
        painter.drawText(below, Qt::AlignLeft, plotMilliseconds(m_histogram.firstUs));
        painter.drawText(below, Qt::AlignRight, plotMilliseconds(lastUs));
        if (m_medianUs) {
            // A median of 250000 on an axis from 200000 to 400000 stands a quarter of the way
            // across. The divisor is above 0, since there is at least one bin and each is at least
            // 1 wide.
            const qreal x = histogramArea.left()
                + histogramArea.width() * double(*m_medianUs - m_histogram.firstUs)
                    / double(lastUs - m_histogram.firstUs);
            // Solid, not blended into the bars: the median stands out at any ratio.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(kMedianColor, 2));
            painter.drawLine(QPointF(x, histogramArea.top()), QPointF(x, histogramArea.bottom()));
            painter.setPen(ink);
            painter.drawText(QRectF(x + 4, histogramArea.top(), histogramArea.right() - x, line), Qt::AlignLeft,
                             QStringLiteral("медиана %1").arg(plotMilliseconds(*m_medianUs)));
        }
    }

    // The lanes lost on, from the top lane to the lowest one lost on.
    painter.drawText(QRectF(right.left(), right.top(), right.width(), line), Qt::AlignLeft,
                     QStringLiteral("Проигрыши по полосам"));
    const QRectF lossArea = right.adjusted(0, line + 4, 0, -line - 4);
    if (m_lossesByLane.isEmpty()) {
        painter.drawText(lossArea, Qt::AlignCenter, QStringLiteral("Проигрышей нет"));
        return;
    }
    // The greatest key, as the map is sorted. Lanes without a loss keep an empty slot: losses {2:
    // 3, 5: 1} become the counts 0, 3, 0, 0, 1.
    const int lanes = std::max(1, m_lossesByLane.lastKey());
    QList<int> counts(lanes, 0);
    for (auto it = m_lossesByLane.cbegin(); it != m_lossesByLane.cend(); ++it)
        if (it.key() >= 1 && it.key() <= lanes)
            counts[it.key() - 1] = it.value();
    drawBars(painter, lossArea, counts, QColor(220, 0, 0));
    painter.drawLine(lossArea.bottomLeft(), lossArea.bottomRight());
    // The same slot width drawBars() works out from the counts, so each number stands under its
    // bar.
    const qreal width = lossArea.width() / lanes;
    for (int lane = 1; lane <= lanes; ++lane)
        painter.drawText(QRectF(lossArea.left() + (lane - 1) * width, lossArea.bottom() + 2, width, line),
                         Qt::AlignHCenter, QString::number(lane));
}
