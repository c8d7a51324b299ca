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
        return LocalTime{QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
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
