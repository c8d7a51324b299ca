// The main window left alone: what fails inside the tick goes to the journal and never waits
// for a click; a crash restart on a full disk comes up without a box.
#include "frmrelay_fixture.h"

#include "platform/registry.h"
#include "platform/winpath.h"
#include "scheduler/dailylog.h"
#include "scheduler/runfile.h"
#include "tests/support/unattended.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace vx::test {
namespace {

class UnattendedTest : public RelayWindowTest {
protected:
    void SetUp() override {
        RelayWindowTest::SetUp();
        ConfigRecord.LoggingOnOff = true;
        ConfigRecord.LogFilePath = QStringLiteral("c:\\");
        ConfigRecord.Boards[0].LogBoard = 1;
    }
    void tickAt(const QDateTime& t) {
        clock.set(t);
        tick();
    }
    bool restartFileExists() const { return QFile::exists(prefix.driveC(RestartFileName)); }
};

// The first log line of a day stores the new log name in the registry. On a full disk that
// write fails; the relay due at that second still switches, and nobody is asked to click OK.
TEST_F(UnattendedTest, AFullDiskAtMidnightDoesNotStopTheTick) {
    open();
    w->data.StartTime[0] = QStringLiteral("00:00:01");
    w->data.EndTime[0] = QStringLiteral("01:00:00");
    tickAt(QDateTime(QDate(2001, 6, 28), QTime(23, 59, 59)));
    ASSERT_EQ(bus.latch(TestBase), 0x00);
    const QString yesterday = ConfigRecord.LogFileName;

    JournalCapture journal;
    {
        FullDisk full;
        tickAt(QDateTime(QDate(2001, 6, 29), QTime(0, 0, 2)));
    }
    EXPECT_EQ(boxes.count(), 0u) << boxes.last().prompt.toStdString();
    EXPECT_EQ(bus.latch(TestBase), 0x01) << "the relay due at 00:00:01 is on";
    EXPECT_NE(ConfigRecord.LogFileName, yesterday);
    EXPECT_TRUE(journal.has({QStringLiteral("system.reg"), QStringLiteral("File too large")}))
        << journal.text().toStdString();
    EXPECT_TRUE(journal.has({QStringLiteral("Could not set value")})) << journal.text().toStdString();
    EXPECT_TRUE(journal.has({QStringLiteral("daily log")})) << journal.text().toStdString();
    EXPECT_TRUE(w->tmrCheckTime->Enabled() || !w->data.FlagTimerAllowed);
}

// A crash restart on a full disk: the restart line of the log cannot store the day's log name
// either, and the window still comes up by itself with the schedule back.
TEST_F(UnattendedTest, ACrashRestartOnAFullDiskComesUpWithoutABox) {
    {
        RelayData d;
        d.ScheduleRecords[1].DisplayName = QStringLiteral("Sprinkler");
        d.StartTime[6] = QStringLiteral("07:00");
        d.EndTime[6] = QStringLiteral("09:00");
        ConfigRecord.LoggingOnOff = true;
        ASSERT_TRUE(RunFileWrite(d, RestartFileFolder, RestartFileName));
    }
    JournalCapture journal;
    {
        FullDisk full;
        open();
        tick();
    }
    EXPECT_EQ(boxes.count(), 0u) << boxes.last().prompt.toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("AUTOMATIC RESTART following System Crash"));
    EXPECT_EQ(w->txtDisplayName[1]->Text(), QStringLiteral("Sprinkler"));
    EXPECT_EQ(bus.latch(TestBase), 0x02);
    EXPECT_TRUE(journal.has({QStringLiteral("[Vorlix] Could not")})) << journal.text().toStdString();
}

// Anything else the tick's own work meets, here a short-date setting the registry layer cannot
// read (the log line and the status bar's date need it): the box's text reaches the journal.
TEST_F(UnattendedTest, ADamagedShortDateSettingInsideTheTickGoesToTheJournal) {
    open();
    // A value of a type the registry layer cannot read: "Could not read Key" on every read.
    reg::HKEY key = 0;
    ASSERT_EQ(reg::RegCreateKeyEx(reg::HKEY_CURRENT_USER, QStringLiteral("Control Panel\\International"),
                                  reg::KEY_ALL_ACCESS, &key),
              reg::ERROR_SUCCESS);
    ASSERT_EQ(
        reg::RegSetValueEx(key, QStringLiteral("sShortDate"), reg::REG_BINARY, QByteArray("\x01\x02", 2)),
        reg::ERROR_SUCCESS);
    reg::RegCloseKey(key);
    JournalCapture journal;
    tickAt(QDateTime(QDate(2001, 6, 29), QTime(8, 1, 0)));
    EXPECT_EQ(boxes.count(), 0u) << boxes.last().prompt.toStdString();
    EXPECT_TRUE(journal.has({QStringLiteral("Could not read Key"), QStringLiteral("sShortDate")}))
        << journal.text().toStdString();
}

// A daily log that is a FIFO: the tick neither blocks on it nor writes into it.
TEST_F(UnattendedTest, ALogThatIsAFifoDoesNotHoldTheTick) {
    open();
    clock.set(QDateTime(QDate(2001, 6, 28), QTime(8, 1, 0)));
    const QString log = winpath::toHost(LogFileNameGet());
    ASSERT_EQ(::mkfifo(QFile::encodeName(log).constData(), 0644), 0);
    w->data.StartTime[3 * PairsPerRelay] = QStringLiteral("07:00");
    w->data.EndTime[3 * PairsPerRelay] = QStringLiteral("09:00");
    JournalCapture journal;
    tick();
    EXPECT_EQ(bus.latch(TestBase), 0x08);
    EXPECT_TRUE(journal.has({QStringLiteral("daily log"), log, QStringLiteral("not a regular file")}))
        << journal.text().toStdString();
    ::unlink(QFile::encodeName(log).constData());
}

} // namespace
} // namespace vx::test
