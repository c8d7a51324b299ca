// SPDX-License-Identifier: MIT
// The system clock's reading for a tick agrees with Qt's local date and time.
#include "platform/clock.h"
#include "tests/support/doubles/testclock.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(SystemClockTest, TickReadingIsTheLocalDateAndTimeToTheSecond) {
    // With no test clock set, the readings come from the system clock, which is what the
    // comparison with Qt needs.
    setClock(nullptr);
    for (int i = 0; i < 3; ++i) {
        const QDateTime before = QDateTime::currentDateTime();
        // Taken between two Qt readings, because the second may turn over between the calls: the
        // result must lie within both bounds, not equal one of them.
        const LocalTime now = LocalNow();
        const QDateTime after = QDateTime::currentDateTime();
        if (before.date() != after.date()) continue; // midnight passed: try again
        EXPECT_EQ(now.date, before.date());
        EXPECT_GE(now.seconds, before.time().msecsSinceStartOfDay() / 1000);
        EXPECT_LE(now.seconds, after.time().msecsSinceStartOfDay() / 1000);
        EXPECT_EQ(now.time().toString(QStringLiteral("HH:mm:ss")).size(), 8);
        return;
    }
}

TEST(SystemClockTest, TestClockReadingFollowsItsSetting) {
    TestClock clock(QDateTime(QDate(2001, 6, 28), QTime(23, 59, 59, 999)));
    EXPECT_EQ(LocalNow().date, QDate(2001, 6, 28));
    // 23 * 3600 + 59 * 60 + 59 is 86399, and the 999 ms are dropped, not rounded up. One more
    // millisecond moves date and seconds together.
    EXPECT_EQ(LocalNow().seconds, 86399);
    clock.advance(1);
    EXPECT_EQ(LocalNow().date, QDate(2001, 6, 29));
    EXPECT_EQ(LocalNow().seconds, 0);
    EXPECT_EQ(TimeOfDay(), QTime(0, 0, 0));
}

} // namespace
} // namespace vx
