// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A timer with the interval rules the game was designed around, over a
// precise QTimer:
//  - assigning the interval already in force changes nothing: the running
//    countdown keeps its schedule (QTimer::setInterval would restart it);
//  - assigning a different interval restarts the countdown from that moment;
//  - enabling a disabled timer starts a fresh countdown, enabling an enabled
//    one changes nothing;
//  - an interval of 0 or less never ticks, though the timer stays enabled.

#include <QObject>
#include <QTimer>

class TickTimer
{
public:
    virtual ~TickTimer() = default;
    virtual int interval() const = 0;
    virtual void setInterval(int ms) = 0;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool on) = 0;
};

class Timer : public QObject, public TickTimer
{
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr, int interval = 1000, bool enabled = true);

    int interval() const override { return m_interval; }
    void setInterval(int ms) override;
    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool on) override;

    // True while a countdown is running (enabled with a positive interval).
    bool isCounting() const { return m_timer.isActive(); }

signals:
    void timeout();

private:
    void restart();

    QTimer m_timer;
    int m_interval;
    bool m_enabled;
};
