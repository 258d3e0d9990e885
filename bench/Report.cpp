// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

// Reduces timing samples to a few order statistics and gathers the benchmark's results as rows of
// one table. The parts of the benchmark format their own figures and hand them to a Report, where
// goal checks, skips and failures all pass through Add, so the rows keep the order they came in.
// The queries scan those rows by verdict, and Print writes them out, followed by the notes.
Summary Summarize(std::vector<double> values)
{
    Summary s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    s.Count = int(n);
    // An even count has no middle value, so the two around it are averaged: 1, 2, 3, 10 give 2.5.
    s.Median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    // Below 100 values this rank is n itself, so P99 equals Max: 60 values give ceil(59.4) = 60.
    const auto rank = size_t(std::ceil(0.99 * double(n)));
    s.P99 = values[std::clamp<size_t>(rank, 1, n) - 1];
    s.Max = values.back();
    return s;
}

QString Ms(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

void Report::Add(const QString &part, const QString &measure, const QString &figure, const QString &goal,
                 Verdict result)
{
    rows_.push_back({part, measure, figure, goal, result});
}

void Report::AddGoal(const QString &part, const QString &measure, const QString &figure, double value, double limit,
                     const QString &goal)
{
    // The limit itself still meets the goal.
    Add(part, measure, figure, goal, value <= limit ? Verdict::Met : Verdict::Missed);
}

void Report::Skip(const QString &part, const QString &why)
{
    Add(part, QStringLiteral("skipped: ") + why, QString(), QString(), Verdict::Skipped);
}

void Report::Fail(const QString &part, const QString &measure, const QString &why)
{
    Add(part, measure, QStringLiteral("FAILED: ") + why, QString(), Verdict::Failed);
}

bool Report::AnyFailed() const
{
    return std::any_of(rows_.begin(), rows_.end(), [](const Row &r) { return r.Result == Verdict::Failed; });
}

bool Report::AnySkipped() const
{
    return std::any_of(rows_.begin(), rows_.end(), [](const Row &r) { return r.Result == Verdict::Skipped; });
}

bool Report::Measured(const QString &number) const
{
    return std::any_of(rows_.begin(), rows_.end(), [&](const Row &r) {
        // The whole first word is compared, so "1" does not match "10 x". Failed rows carry their
        // reason in Figure, so a filled Figure alone proves nothing measured.
        return r.Part.section(u' ', 0, 0) == number && r.Result != Verdict::Skipped && r.Result != Verdict::Failed
            && !r.Figure.isEmpty();
    });
}

namespace {

QString VerdictText(Verdict v)
{
    switch (v) {
    case Verdict::Met: return QStringLiteral("met");
    case Verdict::Missed: return QStringLiteral("MISSED");
    case Verdict::Skipped: return QStringLiteral("skipped");
    case Verdict::Failed: return QStringLiteral("FAILED");
    case Verdict::None: break;
    }
    return QString();
}

QString Cell(const QString &text)
{
    QString escaped = text;
    // A bare pipe would end the cell early and shift the columns after it.
    return escaped.replace(u'|', QStringLiteral("\\|"));
}

}  // namespace

// A Markdown table, so the same text reads in a terminal and in the README.
void Report::Print() const
{
    std::printf("| Part | Measure | Figure | Goal | Result |\n|---|---|---|---|---|\n");
    for (const Row &r : rows_) {
        std::printf("| %s | %s | %s | %s | %s |\n", qPrintable(Cell(r.Part)), qPrintable(Cell(r.Measure)),
                    qPrintable(Cell(r.Figure)), qPrintable(Cell(r.Goal)), qPrintable(VerdictText(r.Result)));
    }
    // The first newline leaves a blank line, which ends the Markdown table.
    for (const QString &note : notes_)
        std::printf("\n%s", qPrintable(note));
    if (!notes_.isEmpty())
        std::printf("\n");
    std::fflush(stdout);
}

}  // namespace bench
