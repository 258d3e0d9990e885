// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Figures and the one table every part of the benchmark writes into.

#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// How long a wait for the program, its windows or a tool lasts: only a hang
// runs it out, however busy the machine is (the smoke test runs the
// benchmark beside the other tests).
constexpr int kHangMs = 60'000;

inline double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double MsBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Order statistics of a sample; nearest rank, so p99 of 300 values is the
// 297th smallest and never an interpolated value nobody measured.
struct Summary
{
    int Count = 0;
    double Median = 0;
    double P99 = 0;
    double Max = 0;
};
Summary Summarize(std::vector<double> values);

enum class Verdict { None, Met, Missed, Skipped, Failed };

struct Row
{
    QString Part;
    QString Measure;
    QString Figure;
    QString Goal;
    Verdict Result = Verdict::None;
};

class Report
{
public:
    void Add(const QString &part, const QString &measure, const QString &figure, const QString &goal = QString(),
             Verdict result = Verdict::None);
    // A goal "value <= limit": met or missed from the measured value.
    void AddGoal(const QString &part, const QString &measure, const QString &figure, double value, double limit,
                 const QString &goal);
    void Skip(const QString &part, const QString &why);
    void Fail(const QString &part, const QString &measure, const QString &why);
    void Note(const QString &text) { notes_ << text; }

    bool AnyFailed() const;
    bool AnySkipped() const;
    // Whether a row of the part numbered `number` ("7" for "7 screen") holds
    // a figure: one it measured, not only skips and failures.
    bool Measured(const QString &number) const;
    void Print() const;

private:
    std::vector<Row> rows_;
    QStringList notes_;
};

// "1.234" with a fixed number of decimals.
QString Ms(double value, int decimals = 3);

struct Options
{
    bool Quick = false;
    QString Exe;  // the real program, for the parts that start it
};

void RunTicks(const Options &options, Report &report);
void RunPresses(const Options &options, Report &report);
void RunDrawing(const Options &options, Report &report);
void RunFiles(const Options &options, Report &report);
void RunRealProgram(const Options &options, Report &report);
void RunStalls(const Options &options, Report &report);
void RunResults(const Options &options, Report &report);
// The results window's memory is measured in a process of its own: this
// benchmark run again with these arguments.
bool IsWindowMemoryChild(int argc, char **argv);
int RunWindowMemoryChild(const QString &folder);

}  // namespace bench
