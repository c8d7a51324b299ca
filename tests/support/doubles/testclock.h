// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

namespace vx {

// A clock the test sets by hand. Installs itself while it lives.
class TestClock : public Clock {
public:
    explicit TestClock(const QDateTime& start = QDateTime(QDate(2001, 6, 28), QTime(8, 0, 0)),
                       std::uint32_t tick = 1000000);
    ~TestClock() override;
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    QDateTime now() const override { return now_; }
    std::uint32_t tickCount() const override { return tick_; }

    void set(const QDateTime& t) { now_ = t; }
    void setTime(const QTime& t) { now_.setTime(t); }
    void setTick(std::uint32_t t) { tick_ = t; }
    // Moves both the date-time and the tick counter on.
    void advance(std::int64_t ms);

private:
    QDateTime now_;
    std::uint32_t tick_;
    Clock* previous_;
};

} // namespace vx
