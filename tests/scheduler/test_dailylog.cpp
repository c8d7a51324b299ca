// SPDX-License-Identifier: MIT
#include "scheduler/dailylog.h"

#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "platform/clock.h"
#include "portio/vorlixio.h"
#include "tests/support/doubles/simbus.h"
#include "tests/support/doubles/testclock.h"
#include "tests/support/otheruser.h"
#include "tests/support/paramnames.h"
#include "tests/support/portguard.h"
#include "tests/support/relayview.h"
#include "tests/support/stderrcapture.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

namespace vx {
namespace {

const QString International = QStringLiteral("Control Panel\\International");

// Logging on into c:\logs\, board 0 logged with an input port, the clock on 28 June 2001. The
// record goes back through PrefixTest's guard.
class DailyLogTest : public test::PrefixTest {
protected:
    void SetUp() override {
        ConfigRecord = ConfigRecordType{};
        ConfigRecord.LoggingOnOff = true;
        ConfigRecord.LogFilePath = QStringLiteral("c:\\logs\\");
        ConfigRecord.Boards[0].BaseAddress = 0x300;
        ConfigRecord.Boards[0].InputAddress = 0x301;
        ConfigRecord.Boards[0].LogBoard = 1;
        QDir().mkpath(prefix.driveC(QStringLiteral("logs")));
        d.view = &view;
        d.FlagTimerAllowed = true;
        bus.install();
    }
    static void setShortDate(const QString& picture) {
        RegistrySetValue(HKEY_CURRENT_USER_ROOT, International, QStringLiteral("String"),
                         QStringLiteral("sShortDate"), picture);
    }
    QString hostLog(const QString& name) const { return prefix.driveC(QStringLiteral("logs/") + name); }
    QByteArray bytesOf(const QString& name) const {
        QFile f(hostLog(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file's lines, each of which must end in CR LF.
    QStringList linesOf(const QString& name) const {
        const QByteArray b = bytesOf(name);
        if (b.isEmpty()) return {};
        EXPECT_TRUE(b.endsWith("\r\n"));
        QStringList lines = QString::fromLatin1(b).split(QStringLiteral("\r\n"));
        lines.removeLast();
        for (const QString& l : lines)
            EXPECT_FALSE(l.contains(QLatin1Char('\n')));
        return lines;
    }
    static QString storedLogFileName() {
        return RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QStringLiteral("LogFileName"));
    }
    void stateTick(std::uint8_t out = 0x89, std::uint8_t in = 0x02) {
        LogWriteStateLine(d, StatesToText(BoardBytes{out}), StatesToText(BoardBytes{in}));
    }

    RelayData d;
    test::RecordingRelayView view;
    vorlixio::SimulatedBus bus;
    TestClock clock{QDateTime(QDate(2001, 6, 28), QTime(14, 5, 0))};
};

const QString Today28 = QStringLiteral("Vorlix_2001_06_28.Log");

// --- file name --------------------------------------------------------------------------

struct NameCase {
    const char* picture; // nullptr: no value in the registry
    QDate date;
    const char* shortDate;
    const char* name;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << (c.picture ? c.picture : "no picture") << ' ' << c.date.toString(Qt::ISODate).toStdString();
}

class LogFileNameTest : public DailyLogTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(LogFileNameTest, FollowsTheShortDate) {
    const auto& c = GetParam();
    if (c.picture) setShortDate(QString::fromLatin1(c.picture));
    clock.set(QDateTime(c.date, QTime(9, 0, 0)));
    EXPECT_EQ(ShortDateText(c.date), QString::fromLatin1(c.shortDate));
    EXPECT_EQ(LogFileNameGet(), QStringLiteral("c:\\logs\\") + QString::fromLatin1(c.name));
    EXPECT_EQ(ConfigRecord.LogFileName, QString::fromLatin1(c.name));
    EXPECT_EQ(storedLogFileName(), QString::fromLatin1(c.name));
    EXPECT_EQ(boxes.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, LogFileNameTest,
    ::testing::Values(NameCase{nullptr, QDate(2001, 6, 28), "06/28/2001", "Vorlix_2001_06_28.Log"},
                      NameCase{"MM/dd/yyyy", QDate(2002, 1, 5), "01/05/2002", "Vorlix_2002_01_05.Log"},
                      NameCase{"M/d/yy", QDate(2001, 6, 28), "6/28/01", "Vorlix_1_6_28_.Log"},
                      NameCase{"M/d/yyyy", QDate(2001, 6, 28), "6/28/2001", "Vorlix_001_6_28_.Log"},
                      NameCase{"dd.MM.yyyy", QDate(2001, 6, 8), "08.06.2001", "Vorlix_2001_08.06.Log"},
                      NameCase{"yyyy-MM-dd", QDate(2001, 6, 28), "2001-06-28", "Vorlix_6-28_2001-.Log"},
                      NameCase{"d/M/y", QDate(2009, 3, 4), "4/3/9", "Vorlix__4_3_9.Log"},
                      // Text in single quotes stands as it is; two quotes are one quote.
                      NameCase{"dd'.'MM'.'yyyy", QDate(2001, 6, 28), "28.06.2001", "Vorlix_2001_28.06.Log"},
                      NameCase{"'on 'dd''MM", QDate(2001, 6, 28), "on 28'06", "Vorlix_06_on 28.Log"},
                      // A quote that is not closed takes the rest as it stands.
                      NameCase{"MM/dd/yyyy' h", QDate(2001, 6, 28), "06/28/2001 h", "Vorlix_2001_06_28.Log"},
                      // Names of the month and the day; a date longer than ten characters.
                      NameCase{"dd-MMM-yyyy", QDate(2001, 6, 28), "28-Jun-2001", "Vorlix_-200_28-Ju.Log"},
                      NameCase{"ddd d MMMM", QDate(2001, 6, 28), "Thu 28 June", "Vorlix_ Jun_Thu 2.Log"}),
    test::ParamNames([](const NameCase& c) { return c.picture ? c.picture : "NoPicture"; }));

TEST_F(DailyLogTest, NameIsStoredOnlyWhenItChanges) {
    ConfigRecord.LogFileName = Today28;
    LogFileNameGet();
    // Unchanged: the registry is not written.
    EXPECT_EQ(storedLogFileName(), REGKEYNOTFOUND);
    clock.set(QDateTime(QDate(2001, 6, 29), QTime(0, 0, 1)));
    LogFileNameGet();
    EXPECT_EQ(storedLogFileName(), QStringLiteral("Vorlix_2001_06_29.Log"));
}

// --- state lines --------------------------------------------------------------------------

TEST_F(DailyLogTest, OneStateLinePerClockMinute) {
    clock.set(QDateTime(QDate(2001, 6, 28), QTime(8, 0, 10)));
    // The first tick writes its line, even in minute 0 of an hour.
    for (int tick = 0; tick < 156; ++tick) { // 900 ms ticks to 08:02:29
        stateTick();
        clock.advance(900);
    }
    EXPECT_EQ(linesOf(Today28),
              (QStringList{QStringLiteral("08:00:10 <1 - - 4 - - - 8>R><I<- 2 - - - - - ->I "),
                           QStringLiteral("08:01:00 <1 - - 4 - - - 8>R><I<- 2 - - - - - ->I "),
                           QStringLiteral("08:02:00 <1 - - 4 - - - 8>R><I<- 2 - - - - - ->I ")}));
    EXPECT_EQ(d.LastLoggedMinute, LogMinuteOf({QDate(2001, 6, 28), 8 * 3600 + 2 * 60}));
    EXPECT_TRUE(view.timerCalls.empty()); // the tick owns the timer here
}

// A clock set back or forward by whole hours (by hand, or a time server after a wrong zone)
// lands in the same minute of another hour: that minute is a new one and gets its line, and so
// does the same minute of another day.
TEST_F(DailyLogTest, AClockSetByWholeHoursOrDaysStillLogsTheNextMinute) {
    const struct {
        QDateTime to;
        const char* line;
    } steps[] = {
        {QDateTime(QDate(2001, 6, 28), QTime(14, 5, 0)), "14:05:00"},
        {QDateTime(QDate(2001, 6, 28), QTime(12, 5, 20)), "12:05:20"}, // back two hours
        {QDateTime(QDate(2001, 6, 28), QTime(12, 5, 40)), nullptr},    // the same minute
        {QDateTime(QDate(2001, 6, 28), QTime(17, 5, 1)), "17:05:01"},  // forward five hours
        {QDateTime(QDate(2001, 6, 29), QTime(17, 5, 2)), "17:05:02"},  // a day later
    };
    QStringList want;
    for (const auto& s : steps) {
        clock.set(s.to);
        stateTick();
        if (s.line)
            want << QString::fromLatin1(s.line) + QStringLiteral(" <1 - - 4 - - - 8>R><I<- 2 - - - - - ->I ");
    }
    EXPECT_EQ(linesOf(Today28), want.mid(0, 3));
    EXPECT_EQ(linesOf(QStringLiteral("Vorlix_2001_06_29.Log")), want.mid(3));
}

TEST_F(DailyLogTest, LogBoardAndInputAddressDecideTheParts) {
    struct {
        std::int16_t logBoard, input;
        bool logging;
        const char* line; // nullptr: nothing written
    } cases[] = {
        {1, 0x301, true, "14:05:00 <1 - - 4 - - - 8>R><I<- 2 - - - - - ->I "},
        {1, 0, true, "14:05:00 <1 - - 4 - - - 8>R><II "},
        {0, 0x301, true, "14:05:00 R><II "},
        {1, 0x301, false, nullptr},
    };
    for (const auto& c : cases) {
        QFile::remove(hostLog(Today28));
        ConfigRecord.Boards[0].LogBoard = c.logBoard;
        ConfigRecord.Boards[0].InputAddress = c.input;
        ConfigRecord.LoggingOnOff = c.logging;
        d.LastLoggedMinute = -1;
        stateTick();
        if (c.line)
            EXPECT_EQ(linesOf(Today28), QStringList{QString::fromLatin1(c.line)})
                << c.logBoard << " " << c.input;
        else
            EXPECT_FALSE(QFile::exists(hostLog(Today28)));
    }
}

TEST_F(DailyLogTest, MissingFolderLosesTheLineSilentlyAndOnlyOncePerMinute) {
    ConfigRecord.LogFilePath = QStringLiteral("c:\\nowhere\\");
    stateTick();
    EXPECT_EQ(d.LastLoggedMinute, LogMinuteOf({QDate(2001, 6, 28), 14 * 3600 + 5 * 60}));
    LogWriteAction(d, QStringLiteral("Save"), QStringLiteral("c:\\data\\\\x.run"));
    LogListAddressesH200H3FF(d);
    EXPECT_FALSE(QDir(prefix.driveC(QStringLiteral("nowhere"))).exists());
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(view.timerCalls, (std::vector<bool>{false, true, false, true}));

    // The folder appears within the same minute: the lost line is not tried again.
    QDir().mkpath(prefix.driveC(QStringLiteral("nowhere")));
    clock.setTime(QTime(14, 5, 30));
    stateTick();
    EXPECT_FALSE(QFile::exists(prefix.driveC(QStringLiteral("nowhere/") + Today28)));
    clock.setTime(QTime(14, 6, 0));
    stateTick();
    EXPECT_TRUE(QFile::exists(prefix.driveC(QStringLiteral("nowhere/") + Today28)));
}

// The journal hears of a log that cannot be written once, not every minute; once the log has
// been written again, the same failure coming back is news and is told again.
TEST_F(DailyLogTest, FailureAfterTheLogRecoveredReachesTheJournalAgain) {
    ConfigRecord.LogFilePath = QStringLiteral("c:\\flaky\\");
    const QString folder = prefix.driveC(QStringLiteral("flaky"));
    const auto failures = [](const QStringList& lines) {
        return lines.filter(QStringLiteral("Cannot write the daily log")).size();
    };
    struct Minute {
        bool folderThere;
        int failuresTold; // journal lines about the log in that minute
    };
    const Minute minutes[] = {{false, 1}, {false, 0}, {true, 0}, {false, 1},
                              {false, 0}, {true, 0},  {false, 1}};
    int minute = 6;
    for (const Minute& m : minutes) {
        if (m.folderThere)
            ASSERT_TRUE(QDir().mkpath(folder));
        else
            ASSERT_TRUE(QDir(folder).removeRecursively());
        clock.setTime(QTime(14, minute++, 0));
        test::StderrCapture journal;
        stateTick();
        EXPECT_EQ(failures(journal.lines()), m.failuresTold) << "minute " << minute - 1;
    }
    EXPECT_EQ(boxes.count(), 0u);
}

// The log folder may be one that others can write: a link named like today's log, to a file
// or to a name where none is yet, is refused, the journal says why, and nothing is written
// through it. The scheduler goes on without a box.
TEST_F(DailyLogTest, ALinkNamedLikeTodaysLogIsNotFollowed) {
    const QString victim = prefix.driveC(QStringLiteral("victim.txt"));
    prefix.writeFile(victim, "root's\n");
    const QString missing = prefix.driveC(QStringLiteral("created-through-link.txt"));
    test::StderrCapture journal;
    for (const QString& target : {victim, missing}) {
        QFile::remove(hostLog(Today28));
        ASSERT_TRUE(QFile::link(target, hostLog(Today28)));
        d.LastLoggedMinute = -1;
        stateTick();
        LogWriteAction(d, QStringLiteral("Save"), QStringLiteral("x"));
        LogListAddressesH200H3FF(d);
        EXPECT_TRUE(QFileInfo(hostLog(Today28)).isSymLink());
    }
    // Told once, not at every line.
    EXPECT_EQ(journal.text().count(QStringLiteral("Cannot write the daily log '") + hostLog(Today28) +
                                   QStringLiteral("': it is a symbolic link, which is not followed")),
              1)
        << journal.text().toStdString();
    EXPECT_EQ(prefix.readFile(victim), QStringLiteral("root's\n"));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(boxes.count(), 0u);
}

// Only the program's own file takes the log's lines: a file of today's name that is a second
// name of another file (a hard link another user made to a file of the program's user), or that
// another user left there, is refused with one journal line and keeps its content.
TEST_F(DailyLogTest, ALogFileThatIsNotTheProgramsOwnIsNotAppendedTo) {
    const QString victim = prefix.driveC(QStringLiteral("victim.txt"));
    const struct {
        const char* name;
        std::function<bool()> make; // false: this runner cannot make it
        QString says;
    } cases[] = {
        {"SecondHardLink",
         [&] {
             prefix.writeFile(victim, "root's\n");
             return ::link(QFile::encodeName(victim).constData(),
                           QFile::encodeName(hostLog(Today28)).constData()) == 0;
         },
         QStringLiteral("it has more than one hard link, so it is not the program's own file")},
        {"AnotherUsersFile",
         [&] {
             prefix.writeFile(hostLog(Today28), "planted\n");
             return test::CanRunAsOtherUser() &&
                    test::ChangeOwner(hostLog(Today28), test::OtherUid, test::OtherGid);
         },
         QStringLiteral(
             "it belongs to another user than the prefix's owner, so it is not the program's own file")},
    };
    for (const auto& c : cases) {
        QFile::remove(hostLog(Today28));
        QFile::remove(victim);
        if (!c.make()) {
            std::cout << c.name << ": skipped, needs root to give a file to another user\n";
            continue;
        }
        const QByteArray before = prefix.readFile(hostLog(Today28)).toUtf8();
        test::StderrCapture journal;
        for (int minute = 6; minute < 9; ++minute) {
            clock.setTime(QTime(14, minute, 0));
            stateTick();
            LogWriteAction(d, QStringLiteral("Save"), QStringLiteral("x"));
        }
        EXPECT_EQ(prefix.readFile(hostLog(Today28)).toUtf8(), before) << c.name;
        EXPECT_EQ(journal.text().count(QStringLiteral("Cannot write the daily log '") + hostLog(Today28) +
                                       QStringLiteral("': ") + c.says),
                  1)
            << c.name << "\n"
            << journal.text().toStdString();
        EXPECT_EQ(journal.lines().size(), 1) << c.name << "\n" << journal.text().toStdString();
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(DailyLogTest, FirstLineAfterMidnightGoesToTheNewDaysFile) {
    clock.set(QDateTime(QDate(2001, 6, 28), QTime(23, 59, 30)));
    stateTick();
    EXPECT_EQ(storedLogFileName(), Today28);
    clock.advance(45000);
    stateTick();
    const QString next = QStringLiteral("Vorlix_2001_06_29.Log");
    EXPECT_EQ(linesOf(Today28).size(), 1);
    EXPECT_EQ(linesOf(next),
              QStringList{QStringLiteral("00:00:15 <1 - - 4 - - - 8>R><I<- 2 - - - - - ->I ")});
    EXPECT_EQ(ConfigRecord.LogFileName, next);
    EXPECT_EQ(storedLogFileName(), next);
}

// The state line of every minute does not look the short-date setting up again: a setting
// changed during the day names the files from the next day on.
TEST_F(DailyLogTest, ShortDateSettingIsReadOncePerDay) {
    stateTick();
    setShortDate(QStringLiteral("dd.MM.yyyy"));
    clock.setTime(QTime(14, 6, 0));
    stateTick();
    clock.setTime(QTime(23, 59, 0));
    stateTick();
    EXPECT_EQ(linesOf(Today28).size(), 3);

    clock.set(QDateTime(QDate(2001, 6, 29), QTime(0, 0, 1)));
    stateTick();
    const QString next = QStringLiteral("Vorlix_2001_29.06.Log");
    EXPECT_EQ(linesOf(next).size(), 1);
    EXPECT_EQ(storedLogFileName(), next);
}

// --- action lines ---------------------------------------------------------------------------

TEST_F(DailyLogTest, ActionLinesStopTheTimerAndAppendInTheWindowsCodePage) {
    setShortDate(QStringLiteral("M/d/yyyy"));
    clock.setTime(QTime(7, 0, 5));
    LogWriteAction(d, QStringLiteral("ReStart"), QStringLiteral("****** System Crashed & Restarted ******"));
    LogWriteAction(d, QStringLiteral("Save"), QStringLiteral("c:\\Gewächshaus\\\\Würze.run"));
    const QString name = QStringLiteral("Vorlix_001_6_28_.Log");
    EXPECT_EQ(bytesOf(name),
              QByteArray("07:00:05 6/28/2001 ReStart ****** System Crashed & Restarted ******\r\n"
                         "07:00:05 6/28/2001 Save c:\\Gew\xE4"
                         "chshaus\\\\W\xFCrze.run\r\n"));
    EXPECT_EQ(view.timerCalls, (std::vector<bool>{false, true, false, true}));

    // The timer comes back only when it is allowed.
    d.FlagTimerAllowed = false;
    view.timerCalls.clear();
    LogWriteAction(d, QStringLiteral("Open"), QStringLiteral("x"));
    EXPECT_EQ(view.timerCalls, (std::vector<bool>{false, false}));

    // Logging off: nothing written, the timer left alone.
    ConfigRecord.LoggingOnOff = false;
    view.timerCalls.clear();
    LogWriteAction(d, QStringLiteral("Open"), QStringLiteral("y"));
    EXPECT_EQ(linesOf(name).size(), 3);
    EXPECT_TRUE(view.timerCalls.empty());
}

// --- port listing -------------------------------------------------------------------------

// Board 0 at 300/301 holds 83 hex in its output latch on the bus and another byte in the
// emulation, its inputs read 02, and a card not configured yet answers at 2A0. The listing
// reads every port of H200-H3FF from the hardware, in emulation mode too, writes none, and
// keeps those reads to its own duration.
class PortListingTest : public DailyLogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PortListingTest, ReadsEveryPortFromH200ToH3FFAndWritesNone) {
    ConfigRecord.RunNoBoards = GetParam();
    ConfigRecord.LoggingOnOff = false;
    d.EmulatedOutputs[0] = 0x11;
    bus.poke(0x300, 0x83);
    bus.setInput(0x301, 0x02);
    bus.setInput(0x2A0, 0x81);
    LogListAddressesH200H3FF(d);

    std::vector<vorlixio::PortAccess> reads;
    for (int port = 0x200; port <= 0x3FF; ++port) {
        const auto p = static_cast<std::uint16_t>(port);
        const std::uint8_t v = p == 0x300 ? 0x83 : p == 0x301 ? 0x02 : p == 0x2A0 ? 0x81 : 0;
        reads.push_back({vorlixio::PortAccess::In, p, v});
    }
    EXPECT_EQ(bus.log(), reads);
    EXPECT_TRUE(bus.writes().empty());

    const QStringList block = linesOf(Today28);
    ASSERT_EQ(block.size(), 516);
    EXPECT_EQ(block[0], QStringLiteral("-------Begin H200-H279----------------------------"));
    EXPECT_EQ(block[1], QStringLiteral("Decimal: 512 Hex: 200 :- - - - - - - -"));
    EXPECT_EQ(block[128], QStringLiteral("Decimal: 639 Hex: 27F :- - - - - - - -"));
    EXPECT_EQ(block[129], QStringLiteral("-------End   H200-H279----------------------------"));
    EXPECT_EQ(block[130], QStringLiteral("-------Begin H280-H3FF----------------------------"));
    EXPECT_EQ(block[131], QStringLiteral("Decimal: 640 Hex: 280 :- - - - - - - -"));
    EXPECT_EQ(block[131 + 0x2A0 - 0x280], QStringLiteral("Decimal: 672 Hex: 2A0 :1 - - - - - - 8"));
    EXPECT_EQ(block[131 + 0x300 - 0x280], QStringLiteral("Decimal: 768 Hex: 300 :1 2 - - - - - 8"));
    EXPECT_EQ(block[131 + 0x301 - 0x280], QStringLiteral("Decimal: 769 Hex: 301 :- 2 - - - - - -"));
    EXPECT_EQ(block[514], QStringLiteral("Decimal: 1023 Hex: 3FF :- - - - - - - -"));
    EXPECT_EQ(block[515], QStringLiteral("-------End   H280-H3FF----------------------------"));
    EXPECT_EQ(view.timerCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(boxes.count(), 0u);

    // Afterwards a port that is no board's is refused again, for a read as for a write.
    bus.clearLog();
    const unsigned refused = VorlixIO_RefusedCount();
    EXPECT_EQ(In8255(0x2A0), 0);
    Out8255(0x2A0, 0x01);
    EXPECT_TRUE(bus.log().empty()) << vorlixio::toString(bus.log());
    EXPECT_EQ(VorlixIO_RefusedCount(), refused + 2);
    // The board keeps its own ports.
    EXPECT_EQ(In8255(0x300), 0x83);

    // A second listing is appended after the first.
    LogListAddressesH200H3FF(d);
    EXPECT_EQ(linesOf(Today28).size(), 1032);
}

INSTANTIATE_TEST_SUITE_P(EmulationOffAndOn, PortListingTest, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "Emulation" : "Boards"; });

// Without port access the block is still written, every port off, and the user is told why
// once, in emulation mode too.
TEST_F(DailyLogTest, PortListingWithoutPortAccessSaysSoOnce) {
    bus.uninstall();
    test::FakePortSystem kernel(EPERM, EACCES);
    for (const bool emulation : {true, false}) {
        ConfigRecord.RunNoBoards = emulation;
        d.EmulatedOutputs[0] = 0x01;
        LogListAddressesH200H3FF(d);
    }
    EXPECT_TRUE(kernel.accesses().empty());
    const QStringList lines = linesOf(Today28);
    ASSERT_EQ(lines.size(), 1032);
    EXPECT_EQ(lines[0], QStringLiteral("-------Begin H200-H279----------------------------"));
    EXPECT_EQ(lines[131 + 0x300 - 0x280], QStringLiteral("Decimal: 768 Hex: 300 :- - - - - - - -"));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("no permission to use the I/O ports")))
        << boxes.last().prompt.toStdString();
}

} // namespace
} // namespace vx
