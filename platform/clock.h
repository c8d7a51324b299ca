// SPDX-License-Identifier: MIT
// The one clock of the program: date, time of day and the millisecond tick counter.
// Everything that needs the time asks here, so a test can set it.
#pragma once

#include <QDateTime>
#include <cstdint>

namespace vx {

struct LocalTime;

class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time.
    virtual QDateTime now() const = 0;
    // Milliseconds since some start, wrapping like a 32-bit counter.
    virtual std::uint32_t tickCount() const = 0;
    // Local date and time to the whole second; by default from now().
    virtual LocalTime local() const;
};

// The clock in use; the system clock unless a test installed another.
Clock& clock();
// Installs a clock (nullptr goes back to the system clock). The caller keeps ownership.
void setClock(Clock* c);

// One reading of the local clock, to the whole second: what one tick of the program works from,
// so that the schedule, the log and the clock panel of one tick agree and the local time is
// worked out once.
struct LocalTime {
    QDate date;
    int seconds = 0; // of the day, 0..86399
    QTime time() const { return QTime::fromMSecsSinceStartOfDay(seconds * 1000); }
};
LocalTime LocalNow();

// Date and time to the whole second, as the schedule and the logs see them.
QDateTime Now();
QDate Today();
QTime TimeOfDay();
std::uint32_t GetTickCount();

// Ticks from a to b across the 32-bit wrap: positive when b is later than a.
inline std::int32_t tickDiff(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(b - a);
}

} // namespace vx
