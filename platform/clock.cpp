#include "clock.h"

#include <QElapsedTimer>
#include <ctime>

namespace vx {

namespace {

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::uint32_t tickCount() const override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        const std::uint64_t ms = std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
        return static_cast<std::uint32_t>(ms);
    }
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

LocalTime LocalNow() {
    // date() and time() of a local date-time need no second conversion; building a new one
    // (as Now() does) would work the time zone out again.
    const QDateTime t = clock().now();
    return LocalTime{t.date(), t.time().msecsSinceStartOfDay() / 1000};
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

TestClock::TestClock(const QDateTime& start, std::uint32_t tick)
    : now_(start), tick_(tick), previous_(&clock()) {
    setClock(this);
}

TestClock::~TestClock() {
    if (&clock() == this) setClock(previous_ == this ? nullptr : previous_);
}

void TestClock::advance(std::int64_t ms) {
    now_ = now_.addMSecs(ms);
    tick_ += static_cast<std::uint32_t>(ms);
}

} // namespace vx
