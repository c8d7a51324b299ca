// SPDX-License-Identifier: MIT
// The tick works from what it parsed of the schedule's texts: every way the schedule changes
// (typing in the grid, opening a run file, a restart file at start, File > New) must show at the
// very next tick.
#include "tests/support/frmrelay_entry_fixture.h"

#include "scheduler/runfile.h"

#include <QDir>

namespace vx::test {
namespace {

constexpr int Relay = 3;
constexpr int Pair1 = Relay * PairsPerRelay;

// A run file with the relay on from start to end, every day.
void WritePlan(const QString& folder, const QString& name, const char* start, const char* end) {
    RelayData d;
    d.ScheduleRecords[Relay].DaysOfWeek = QStringLiteral("All Days");
    d.ScheduleRecords[Relay].DayHrEvenOdd = QStringLiteral("EO");
    d.StartTime[Pair1] = QString::fromLatin1(start);
    d.EndTime[Pair1] = QString::fromLatin1(end);
    ASSERT_TRUE(RunFileWrite(d, folder, name));
}

// Adds to a main-window fixture the relay's wanted state after a tick at a time of 28 June 2001.
template <class Window> class WantedAfterTick : public Window {
protected:
    int wantedAt(const QTime& t) {
        this->clock.set(QDateTime(QDate(2001, 6, 28), t));
        this->tick();
        this->w->tmrCheckTime->setEnabled(false);
        return this->rec(Relay).WantedState;
    }
};

class ScheduleChangeTest : public WantedAfterTick<RelayWindowTest> {};

TEST_F(ScheduleChangeTest, RestartFileLoadedAtStartIsWhatTheFirstTickSwitches) {
    WritePlan(QStringLiteral("c:\\"), QStringLiteral("VXRestart.run"), "07:00", "09:00:00");
    open();
    ASSERT_TRUE(w->data.FlagRestarted);
    EXPECT_EQ(wantedAt(QTime(7, 0, 0)), 0);
    EXPECT_EQ(wantedAt(QTime(7, 0, 1)), 1);
    EXPECT_EQ(wantedAt(QTime(8, 59, 59)), 1);
    EXPECT_EQ(wantedAt(QTime(9, 0, 0)), 0);
}

TEST_F(ScheduleChangeTest, OpenedRunFileReplacesThePairsAtTheNextTick) {
    QDir().mkpath(prefix.driveC(QStringLiteral("plans")));
    WritePlan(QStringLiteral("c:\\plans\\"), QStringLiteral("early.run"), "07:00", "09:00");
    WritePlan(QStringLiteral("c:\\plans\\"), QStringLiteral("late.run"), "08:30", "10:00");
    open();
    dialogs.answerFile(QStringLiteral("c:\\plans\\early.run"));
    w->mnuFileOpen->action()->trigger();
    ASSERT_EQ(w->txtStartTime[Pair1]->Text(), QStringLiteral("07:00"));
    EXPECT_EQ(wantedAt(QTime(8, 0, 0)), 1);

    dialogs.answerFile(QStringLiteral("c:\\plans\\late.run"));
    w->mnuFileOpen->action()->trigger();
    ASSERT_EQ(w->txtStartTime[Pair1]->Text(), QStringLiteral("08:30"));
    EXPECT_EQ(wantedAt(QTime(8, 0, 0)), 0);
    EXPECT_EQ(wantedAt(QTime(8, 30, 1)), 1);
    EXPECT_EQ(wantedAt(QTime(9, 30, 0)), 1);
}

TEST_F(ScheduleChangeTest, NewScheduleSwitchesNothingAtTheNextTick) {
    QDir().mkpath(prefix.driveC(QStringLiteral("plans")));
    WritePlan(QStringLiteral("c:\\plans\\"), QStringLiteral("week.run"), "07:00", "09:00");
    open();
    dialogs.answerFile(QStringLiteral("c:\\plans\\week.run"));
    w->mnuFileOpen->action()->trigger();
    ASSERT_EQ(wantedAt(QTime(8, 0, 0)), 1);

    w->mnuFileNew->action()->trigger();
    ASSERT_TRUE(w->txtStartTime[Pair1]->Text().isEmpty());
    EXPECT_EQ(wantedAt(QTime(8, 0, 1)), 0);
}

// Counts the readings of the local time, passing them on to the test clock below it.
class CountingClock : public Clock {
public:
    explicit CountingClock(Clock& under) : under_(under) { setClock(this); }
    ~CountingClock() override { setClock(&under_); }
    QDateTime now() const override {
        ++reads;
        return under_.now();
    }
    LocalTime local() const override {
        ++reads;
        return under_.local();
    }
    std::uint32_t tickCount() const override { return under_.tickCount(); }
    mutable int reads = 0;

private:
    Clock& under_;
};

// The evaluation, the log check and the clock panel of one tick share one reading of the time.
TEST_F(ScheduleChangeTest, OneTickReadsTheLocalTimeOnce) {
    ConfigRecord.LoggingOnOff = true;
    ConfigRecord.LogFilePath = QStringLiteral("c:\\");
    open();
    rec(Relay).DayHrEvenOdd = QStringLiteral("OS");
    w->data.StartTime[Pair1] = QStringLiteral("07:00");
    w->data.EndTime[Pair1] = QStringLiteral("09:00");
    clock.set(QDateTime(QDate(2001, 6, 28), QTime(8, 0, 1)));
    tick(); // the minute's log line
    w->tmrCheckTime->setEnabled(false);
    clock.set(QDateTime(QDate(2001, 6, 28), QTime(8, 0, 3)));

    CountingClock counting(clock);
    tick();
    w->tmrCheckTime->setEnabled(false);
    EXPECT_EQ(counting.reads, 1);
    EXPECT_EQ(rec(Relay).WantedState, 1);
    EXPECT_EQ(w->StatusBar1->PanelText(2), QStringLiteral("08:00:03"));
}

// Typed in the grid: a changed end, then the pair emptied, each counts from the next tick.
class GridChangeTest : public WantedAfterTick<FrmRelayTest> {};

TEST_F(GridChangeTest, TimesTypedInTheGridCountFromTheNextTick) {
    putPair(Pair1, QStringLiteral("07:00"), QStringLiteral("09:00"));
    ASSERT_EQ(wantedAt(QTime(8, 0, 0)), 1);

    enter(w->txtEndTime[Pair1], QStringLiteral("07:59:59"));
    ASSERT_EQ(data().EndTime[Pair1], QStringLiteral("07:59:59"));
    EXPECT_EQ(wantedAt(QTime(7, 59, 58)), 1);
    EXPECT_EQ(wantedAt(QTime(7, 59, 59)), 0);

    enter(w->txtStartTime[Pair1], QStringLiteral("06:00 am"));
    ASSERT_EQ(data().StartTime[Pair1], QStringLiteral("06:00 am"));
    EXPECT_EQ(wantedAt(QTime(6, 0, 1)), 1);

    enter(w->txtEndTime[Pair1], QString());
    ASSERT_TRUE(data().EndTime[Pair1].isEmpty());
    EXPECT_EQ(wantedAt(QTime(6, 30, 0)), 0);
}

TEST_F(GridChangeTest, CodeTypedInTheGridCountsFromTheNextTick) {
    putPair(Pair1, QStringLiteral("07:00"), QStringLiteral("09:00"));
    ASSERT_EQ(wantedAt(QTime(8, 30, 0)), 1);
    enter(w->txtDayHrEvenOdd[Relay], QStringLiteral("TH"));
    ASSERT_EQ(rec(Relay).DayHrEvenOdd, QStringLiteral("TH"));
    // Top of the hour with pair 1 from 07:00: on for the first 0 minutes of every hour.
    EXPECT_EQ(wantedAt(QTime(8, 30, 0)), 0);
    enter(w->txtDayHrEvenOdd[Relay], QStringLiteral("OM"));
    EXPECT_EQ(wantedAt(QTime(8, 31, 0)), 1);
    EXPECT_EQ(wantedAt(QTime(8, 32, 0)), 0);
}

} // namespace
} // namespace vx::test
