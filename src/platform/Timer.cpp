#include "platform/Timer.h"

Timer::Timer(QObject *parent, int interval, bool enabled) : QObject(parent), interval_(interval), enabled_(enabled)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::OnTimer);
    Restart();
}

void Timer::SetInterval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    Restart();
}

void Timer::SetEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    Restart();
}

void Timer::Restart()
{
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}
