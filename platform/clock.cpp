// SPDX-License-Identifier: MIT
#include "clock.h"

#include <QElapsedTimer>
#include <algorithm>
#include <ctime>

namespace vx {

namespace {

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    // The tick's reading: the C library's local time without building a date-time. The time
    // zone is looked up again once a minute, so a zone changed while the program runs is seen
    // within a minute (daylight saving needs no look-up: the zone's rules hold it).
    LocalTime local() const override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        const time_t secs = ts.tv_sec;
        if (secs / 60 != zoneMinute_) {
            zoneMinute_ = secs / 60;
            tzset();
        }
        tm parts{};
        if (!localtime_r(&secs, &parts)) return Clock::local();
        // The local date as a day number: the local seconds since 1970-01-01, whose Julian day
        // is 2440588, in whole days (rounded down for a clock before 1970). The same date as
        // the parts name, without working the calendar out from them.
        const long long local = static_cast<long long>(secs) + parts.tm_gmtoff;
        const long long days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
        return LocalTime{QDate::fromJulianDay(days + 2440588),
                         std::min(parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec, 86399)};
    }
    std::uint32_t tickCount() const override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        const std::uint64_t ms = std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
        return static_cast<std::uint32_t>(ms);
    }

private:
    mutable time_t zoneMinute_ = -1;
};

SystemClock systemClock;
Clock* current = &systemClock;

} // namespace

Clock& clock() {
    return *current;
}

void setClock(Clock* c) {
    current = c ? c : &systemClock;
}

QDateTime Now() {
    QDateTime t = clock().now();
    const QTime tod = t.time();
    t.setTime(QTime(tod.hour(), tod.minute(), tod.second()));
    return t;
}

LocalTime Clock::local() const {
    // date() and time() of a local date-time need no second conversion; building a new one
    // (as Now() does) would work the time zone out again.
    const QDateTime t = now();
    return LocalTime{t.date(), t.time().msecsSinceStartOfDay() / 1000};
}

LocalTime LocalNow() {
    return clock().local();
}

QDate Today() {
    return clock().now().date();
}

QTime TimeOfDay() {
    return LocalNow().time();
}

std::uint32_t GetTickCount() {
    return clock().tickCount();
}

} // namespace vx
