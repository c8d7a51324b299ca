// SPDX-License-Identifier: MIT
#include "scheduler/relaydata.h"

#include <gtest/gtest.h>
#include <vector>

namespace vx {
namespace {

// Checks what a TickStopped guard does to the timer over its lifetime: its start switches the
// timer off, and the end of the outermost guard passes on FlagTimerAllowed as it stands then,
// unless LeaveStopped was called. The view logs each SetTimerEnabled call in order, and the tests
// compare that log inside and after the guard scopes.
class TimerCalls : public RelayView {
public:
    void SetTimerEnabled(bool on) override { calls.push_back(on); }
    std::vector<bool> calls;
};

class TickStoppedTest : public ::testing::Test {
protected:
    void SetUp() override {
        d.view = &view;
        d.FlagTimerAllowed = true;
    }
    RelayData d;
    TimerCalls view;
};

TEST_F(TickStoppedTest, StopsAtOnceAndRunsAgainWhenTheCommandEnds) {
    {
        const TickStopped stopped(d);
        EXPECT_EQ(view.calls, std::vector<bool>{false});
    }
    EXPECT_EQ(view.calls, (std::vector<bool>{false, true}));
}

TEST_F(TickStoppedTest, AnEarlyReturnEndsTheCommandToo) {
    const auto command = [this](bool leaveEarly) {
        const TickStopped stopped(d);
        if (leaveEarly) return;
        d.FlagScheduleChanged = true;
    };
    command(true);
    EXPECT_EQ(view.calls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(d.FlagScheduleChanged);
}

TEST_F(TickStoppedTest, TheEndFollowsWhetherTheTickIsAllowedThen) {
    {
        const TickStopped stopped(d);
        d.FlagTimerAllowed = false; // e.g. the window is still loading
    }
    EXPECT_EQ(view.calls, (std::vector<bool>{false, false}));
}

TEST_F(TickStoppedTest, AStepThatStopsTheTickInsideACommandLeavesItStoppedUntilTheCommandEnds) {
    {
        const TickStopped command(d);
        {
            const TickStopped step(d); // e.g. a log line written by the command
        }
        // One false for each guard started; the inner guard's end adds no entry, because the outer
        // one still holds the tick.
        EXPECT_EQ(view.calls, (std::vector<bool>{false, false})) << "no start in the middle";
    }
    EXPECT_EQ(view.calls, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(d.TickStops, 0);
}

TEST_F(TickStoppedTest, LeaveStoppedKeepsTheTickStoppedForAWindowThatIsGoing) {
    {
        TickStopped stopped(d);
        stopped.LeaveStopped();
    }
    EXPECT_EQ(view.calls, std::vector<bool>{false});
    // The next command starts it again.
    { const TickStopped next(d); }
    // The second false is the start of the next guard. Its end gives true only because the guard
    // left stopped still released its hold; otherwise this one would not count as outermost.
    EXPECT_EQ(view.calls, (std::vector<bool>{false, false, true}));
}

} // namespace
} // namespace vx
