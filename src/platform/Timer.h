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
    virtual int Interval() const = 0;
    virtual void SetInterval(int ms) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool on) = 0;
};

class Timer : public QObject, public TickTimer
{
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr, int interval = 1000, bool enabled = true);

    int Interval() const override { return interval_; }
    void SetInterval(int ms) override;
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool on) override;

    // True while a countdown is running (enabled with a positive interval).
    bool IsCounting() const { return timer_.isActive(); }

signals:
    void OnTimer();

private:
    void Restart();

    QTimer timer_;
    int interval_;
    bool enabled_;
};
