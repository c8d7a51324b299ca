// SPDX-License-Identifier: MIT
// The main window left alone: what fails inside the tick goes to the journal and never waits
// for a click; a crash restart on a full disk comes up without a box.
#include "tests/support/frmrelay_fixture.h"

#include "app/modRegAPI.h"
#include "platform/previnstance.h"
#include "platform/registry.h"
#include "platform/winpath.h"
#include "scheduler/dailylog.h"
#include "scheduler/runfile.h"
#include "tests/support/unattended.h"
#include "tests/support/windowstest.h"
#include "windows/modStartup.h"
#include "windows/sessionend.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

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

    StderrCapture journal;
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
// either, and the window still comes up by itself with the schedule back; the message about the
// name comes once, from the running window.
TEST_F(UnattendedTest, ACrashRestartOnAFullDiskComesUpByItselfAndTellsOnce) {
    {
        RelayData d;
        d.ScheduleRecords[1].DisplayName = QStringLiteral("Sprinkler");
        d.StartTime[6] = QStringLiteral("07:00");
        d.EndTime[6] = QStringLiteral("09:00");
        ConfigRecord.LoggingOnOff = true;
        ASSERT_TRUE(RunFileWrite(d, RestartFileFolder, RestartFileName));
    }
    std::vector<bool> fromRunningWindow;
    boxes.onShow([&](const MsgBoxRequest&) {
        fromRunningWindow.push_back(w && w->isVisible() && w->tmrCheckTime->Enabled());
    });
    StderrCapture journal;
    {
        FullDisk full;
        open();
        tick();
    }
    // The hive cannot even take the key of the setting: "Could not open key".
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QLatin1String("Could not")))
        << boxes.last().prompt.toStdString();
    EXPECT_EQ(fromRunningWindow, std::vector<bool>{true});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("AUTOMATIC RESTART following System Crash"));
    EXPECT_EQ(w->txtDisplayName[1]->Text(), QStringLiteral("Sprinkler"));
    EXPECT_EQ(bus.latch(TestBase), 0x02);
    EXPECT_TRUE(journal.has({QStringLiteral("[Vorlix] Could not")})) << journal.text().toStdString();
}

// A restart file cut inside relay 5's record, as a crash in the middle of copying it leaves it.
// The start does not wait: what was read before the cut runs, the reader's message comes from
// the running window and goes to the journal and the daily log, and the file as it was is kept
// beside the restart file, where the exit leaves it.
TEST_F(UnattendedTest, ADamagedRestartFileIsToldFromTheRunningWindowAndKeptAside) {
    const QString restart = prefix.driveC(RestartFileName);
    QByteArray cut;
    {
        RelayData d;
        for (const int relay : {0, 4}) {
            d.StartTime[relay * PairsPerRelay] = QStringLiteral("07:00");
            d.EndTime[relay * PairsPerRelay] = QStringLiteral("09:00");
        }
        d.ScheduleRecords[0].IconPath = QStringLiteral("c:\\icons\\gone.ico");
        ASSERT_TRUE(RunFileWrite(d, RestartFileFolder, RestartFileName));
        const QByteArrayList lines = prefix.readFile(restart).toLatin1().split('\n');
        // The version and logging lines, relays 1 to 4, and relay 5's name and days.
        cut = lines.mid(0, 2 + 4 * 21 + 2).join('\n') + '\n';
        prefix.writeFile(restart, cut);
    }
    std::vector<bool> fromRunningWindow;
    boxes.onShow([&](const MsgBoxRequest&) {
        fromRunningWindow.push_back(w && w->isVisible() && w->tmrCheckTime->Enabled());
    });
    StderrCapture journal;
    open();
    // Relay 1's icon is gone too, which the schedule as read says only after the reader.
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Load Time Array Error"));
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("Input past end of file"));
    EXPECT_EQ(boxes.shown()[0].owner, w.data());
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Load Icon Error "));
    EXPECT_EQ(fromRunningWindow, (std::vector<bool>{true, true})) << "the start did not wait for a box";
    tick();
    EXPECT_EQ(bus.latch(TestBase), 0x01) << "relay 1 was read before the cut, relay 5 was not";

    const QStringList aside =
        QDir(prefix.driveC()).entryList({RestartFileName + QStringLiteral(".damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << aside.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(prefix.readFile(prefix.driveC(aside[0])).toLatin1(), cut);
    const QStringList lines = journal.lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("[Load Time Array Error] Input past end of file")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
        return l.contains(restart) && l.contains(QStringLiteral("damaged")) && l.contains(aside[0]);
    })) << lines.join(QLatin1Char('\n')).toStdString();
    const QString log = prefix.readFile(winpath::toHost(LogFileNameGet()));
    EXPECT_TRUE(log.contains(QStringLiteral(" ReStart ****** Restart File damaged (Load Time Array Error: "
                                            "Input past end of file), kept as c:\\") +
                             aside[0]))
        << log.toStdString();

    // File > Exit deletes the restart file; the damaged copy stays for whoever looks into it.
    ASSERT_TRUE(w->Unload(vbFormCode));
    EXPECT_FALSE(restartFileExists());
    EXPECT_TRUE(QFile::exists(prefix.driveC(aside[0])));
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
    StderrCapture journal;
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
    StderrCapture journal;
    tick();
    EXPECT_EQ(bus.latch(TestBase), 0x08);
    EXPECT_TRUE(journal.has({QStringLiteral("daily log"), log, QStringLiteral("not a regular file")}))
        << journal.text().toStdString();
    ::unlink(QFile::encodeName(log).constData());
}

// ---- signals and the session's end ---------------------------------------------------------

QString StoredPosition(const QString& name) {
    return RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("SOFTWARE\\Vorlix\\Startup"), name);
}

// What the schedule is when the signal comes.
enum class Before { SavedInARunFile, UnsavedEdits, CrashRestartNotSavedAs };

struct SignalCase {
    const char* name;
    int signal;
    Before before;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionEndTest : public UnattendedTest, public ::testing::WithParamInterface<SignalCase> {
protected:
    void SetUp() override {
        UnattendedTest::SetUp();
        ConfigRecord.Boards[0].ResetOnExit = 1;
    }
    DefaultSignals defaultSignals;
    // Runs events until the main window has closed (a generous bound).
    bool closed() {
        QDeadlineTimer deadline(10000);
        while (w && w->IsLoaded() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !w || !w->IsLoaded();
    }
    QString logText() const {
        QFile f(winpath::toHost(LogFileNameGet()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // A committed edit, as the grid's validate handler makes it.
    void edit(const QString& name) {
        w->data.ScheduleRecords[1].DisplayName = name;
        w->txtDisplayName[1]->setText(name);
        w->data.StartTime[6] = QStringLiteral("07:00");
        w->data.EndTime[6] = QStringLiteral("09:00");
        w->data.FlagScheduleChanged = true;
        RestartFileWrite(w->data);
    }
    // Ends the window's life as the program would, and starts the next copy.
    void startAgain() {
        delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        boxes.clear();
        open();
    }
};

TEST_P(SessionEndTest, ASignalClosesAsFileExitAndKeepsOnlyAnUnsavedSchedule) {
    const SignalCase& c = GetParam();
    if (c.before == Before::CrashRestartNotSavedAs) {
        RelayData d;
        d.ScheduleRecords[1].DisplayName = QStringLiteral("Greenhouse");
        d.StartTime[6] = QStringLiteral("07:00");
        d.EndTime[6] = QStringLiteral("09:00");
        ASSERT_TRUE(RunFileWrite(d, RestartFileFolder, RestartFileName));
        ConfigRecord.LoggingOnOff = true;
    }
    open();
    clock.set(QDateTime(QDate(2001, 6, 28), QTime(8, 0, 0)));
    if (c.before == Before::UnsavedEdits) edit(QStringLiteral("Greenhouse"));
    if (c.before == Before::SavedInARunFile) {
        edit(QStringLiteral("Greenhouse"));
        ConfigRecord.DataFilePath = QStringLiteral("c:\\");
        ConfigRecord.DataFileName = QStringLiteral("week.run");
        w->frmRelay_mnuFileSave_Click();
        ASSERT_FALSE(w->data.FlagScheduleChanged);
        RestartFileWrite(w->data); // a counter click: the restart copy is there too
    }
    tick();
    ASSERT_EQ(bus.latch(TestBase), 0x02);
    ASSERT_TRUE(restartFileExists());
    const bool keep = c.before != Before::SavedInARunFile;
    boxes.clear();

    StderrCapture journal;
    {
        const SessionEnd ending;
        ::kill(::getpid(), c.signal);
        ASSERT_TRUE(closed());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(boxes.count(), 0u) << "nobody is asked: " << boxes.last().prompt.toStdString();
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(restartFileExists(), keep);
    EXPECT_EQ(bus.latch(TestBase), 0x00) << "Reset On Exit";
    EXPECT_FALSE(StoredPosition(QStringLiteral("frmRelay")).isEmpty()) << "the position is saved";
    const QString sig = SignalPipe::Name(c.signal);
    EXPECT_TRUE(journal.has({sig, QStringLiteral("closing")})) << journal.text().toStdString();
    EXPECT_EQ(journal.has({sig, QStringLiteral("restart file kept")}), keep) << journal.text().toStdString();
    EXPECT_EQ(logText().contains(QStringLiteral(" Close ") + sig), keep) << logText().toStdString();

    // The next start.
    startAgain();
    if (keep) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("AUTOMATIC RESTART following System Crash"));
        EXPECT_EQ(w->txtDisplayName[1]->Text(), QStringLiteral("Greenhouse"));
        EXPECT_EQ(w->data.StartTime[6], QStringLiteral("07:00"));
    } else {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New"));
        EXPECT_FALSE(logText().contains(QStringLiteral("System Crashed"))) << logText().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    , SessionEndTest,
    ::testing::Values(SignalCase{"SavedScheduleOnSIGTERM", SIGTERM, Before::SavedInARunFile},
                      SignalCase{"UnsavedEditsOnSIGTERM", SIGTERM, Before::UnsavedEdits},
                      SignalCase{"UnsavedEditsOnSIGINT", SIGINT, Before::UnsavedEdits},
                      SignalCase{"CrashRestartOnSIGHUP", SIGHUP, Before::CrashRestartNotSavedAs}),
    [](const auto& i) { return std::string(i.param.name); });

// A modal window open when the signal comes (here a dialog a command opened) is closed first,
// and the main window after it, once the command's code has run on.
TEST_F(SessionEndTest, AModalWindowOpenAtTheSignalIsClosedFirst) {
    open();
    const SessionEnd ending;
    bool commandEnded = false;
    QTimer::singleShot(0, w, [&] {
        QDialog dialog(w);
        QTimer::singleShot(20, &dialog, [] { ::kill(::getpid(), SIGTERM); });
        dialog.exec();
        EXPECT_TRUE(w && w->IsLoaded()) << "still there while the command runs on";
        commandEnded = true;
    });
    ASSERT_TRUE(closed());
    EXPECT_TRUE(commandEnded);
    EXPECT_EQ(boxes.count(), 0u);
}

// The event loop made to stop (the session manager's last word): the close runs at once.
TEST_F(SessionEndTest, TheEndOfTheEventLoopClosesAtOnce) {
    open();
    edit(QStringLiteral("Greenhouse"));
    StderrCapture journal;
    SessionEnd ending;
    ending.Quitting();
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_TRUE(restartFileExists());
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(journal.has({QStringLiteral("restart file kept")})) << journal.text().toStdString();
}

// ---- two copies on one prefix -------------------------------------------------------------

class ProgramTest : public WindowsTest {
protected:
    QString restartFile() const { return prefix.driveC(RestartFileName); }
    QByteArray restartBytes() const {
        QFile f(restartFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A copy started while another one runs leaves the first copy's restart file alone: it does
// not take it for a crash of its own, does not overwrite it with its edits and does not delete
// it on exit. It says so in the journal and the daily log and runs without restart capability.
TEST_F(ProgramTest, ASecondCopyLeavesTheRunningCopysRestartFileAlone) {
    ConfigRecord.LoggingOnOff = true;
    ConfigRecord.LogFilePath = QStringLiteral("c:\\");
    StoreConfiguration();
    // The first copy runs, with its restart file.
    sys::InstanceLock firstCopy;
    ASSERT_FALSE(firstCopy.Acquire(sys::InstanceLockFile()));
    {
        RelayData first;
        first.ScheduleRecords[0].DisplayName = QStringLiteral("First copy's pump");
        ASSERT_TRUE(RunFileWrite(first, RestartFileFolder, RestartFileName));
    }
    const QByteArray firstsFile = restartBytes();

    StderrCapture journal;
    Main();
    Flush();
    auto* second = qobject_cast<frmRelay*>(Form::FindForm(QStringLiteral("frmRelay")));
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(boxes.count(), 1u) << "the warning";
    EXPECT_EQ(second->windowTitle(), QStringLiteral("New"))
        << "the first copy's file is no crash of this one";
    EXPECT_NE(second->txtDisplayName[0]->Text(), QStringLiteral("First copy's pump"));

    // An edit, the restart writes of Tool > Remove Restart File and File > Exit.
    second->data.ScheduleRecords[0].DisplayName = QStringLiteral("Second copy's edit");
    second->data.FlagScheduleChanged = true;
    RestartFileWrite(second->data);
    EXPECT_EQ(restartBytes(), firstsFile);
    second->mnuToolRemoveRestartFile_Click();
    EXPECT_EQ(restartBytes(), firstsFile);
    boxes.answer(vbNo); // "Save File?"
    second->frmRelay_mnuFileExit_Click();
    Flush();
    EXPECT_TRUE(Form::Forms().empty());
    EXPECT_EQ(restartBytes(), firstsFile) << "the first copy's schedule survives its next crash";

    EXPECT_TRUE(journal.has({QStringLiteral("Another copy"), QStringLiteral("no restart file")}))
        << journal.text().toStdString();
    QFile log(winpath::toHost(LogFileNameGet()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(" Warning Another copy of Vorlix is running"));
}

TEST_F(ProgramTest, TheOnlyCopyOwnsItsRestartFile) {
    StoreConfiguration();
    Main();
    Flush();
    auto* only = qobject_cast<frmRelay*>(Form::FindForm(QStringLiteral("frmRelay")));
    ASSERT_NE(only, nullptr);
    EXPECT_TRUE(only->data.RestartFileOwned);
    RestartFileWrite(only->data);
    EXPECT_FALSE(restartBytes().isEmpty());
    only->frmRelay_mnuFileExit_Click();
    Flush();
    EXPECT_TRUE(restartBytes().isEmpty());
}

// A signal while the first start waits for the configuration: the configuration window closes,
// nothing is stored, no main window appears and the program ends.
TEST_F(ProgramTest, ASignalDuringTheFirstConfigurationEndsTheStart) {
    const DefaultSignals defaultSignals;
    const SessionEnd ending;
    bool configOpened = false;
    setConfigWindowOpener([&](ConfigWindow) {
        configOpened = true;
        // The configuration window is up, in its own event loop, when the signal comes.
        QDialog window;
        QTimer::singleShot(20, &window, [] { ::kill(::getpid(), SIGTERM); });
        window.exec();
    });
    boxes.answer(vbOK); // "You MUST Configure Now"
    Main();
    Flush();
    EXPECT_TRUE(configOpened);
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(Form::Forms().empty());
    EXPECT_EQ(ConfigValue(QStringLiteral("LoggingOnOff")), QString()) << "nothing is stored";
}

// ---- the journal: start and exit -----------------------------------------------------------

struct StartCase {
    const char* name;
    bool emulation;
    const char* boards;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class JournalStartTest : public ProgramTest, public ::testing::WithParamInterface<StartCase> {};

// One run of the program as its users start it: the journal tells the start with the version,
// the prefix and the boards, and the exit.
TEST_P(JournalStartTest, TellsTheStartAndTheExit) {
    ConfigRecord.RunNoBoards = GetParam().emulation;
    ConfigRecord.Boards[0].BaseAddress = 0x300;
    StoreConfiguration();
    StderrCapture journal;
    QTimer::singleShot(0, qApp, [] {
        if (auto* w = qobject_cast<frmRelay*>(Form::FindForm(QStringLiteral("frmRelay"))))
            w->frmRelay_mnuFileExit_Click();
    });
    EXPECT_EQ(RunProgram(), 0);
    const QStringList lines = journal.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.filter(QStringLiteral("start: ")),
              QStringList{QStringLiteral("start: Vorlix Version 1.0.0, prefix %1, %2")
                              .arg(winpath::prefixDir(), QString::fromLatin1(GetParam().boards))});
    EXPECT_EQ(lines.last(), QStringLiteral("exit"));
}

INSTANTIATE_TEST_SUITE_P(, JournalStartTest,
                         ::testing::Values(StartCase{"Emulation", true, "emulation mode"},
                                           StartCase{"Boards", false, "board 1 at H300"}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
} // namespace vx::test
