// SPDX-License-Identifier: MIT
// The guard every fixture holds puts back each global a test may change, so that no test
// leaks a setting into the next.
#include "tests/support/globalsguard.h"

#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/previnstance.h"
#include "platform/system.h"
#include "platform/vberror.h"
#include "platform/winversion.h"
#include "portio/vorlixio.h"
#include "scheduler/dailylog.h"
#include "scheduler/switching.h"
#include "tests/support/doubles/scriptedmsgbox.h"
#include "tests/support/doubles/simbus.h"
#include "tests/support/doubles/testclock.h"
#include "tests/support/relayview.h"
#include "tests/support/sampleconfig.h"
#include "tests/support/stderrcapture.h"
#include "tests/support/testenv.h"
#include "windows/frmRelay.h"
#include "windows/modStartup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace vx {
namespace {

PortAccessState FailingProbe() {
    return {true, QStringLiteral("I/O port H300 could not be reached"), 0};
}

std::uint32_t PlatformId() {
    sys::OSVERSIONINFO info;
    info.dwOSVersionInfoSize = sizeof info;
    sys::GetVersionExA(&info);
    return info.dwPlatformId;
}

// Whether the port-access check tells of a failure now.
bool PortFailureTold() {
    RelayData d;
    test::RecordingRelayView view;
    d.view = &view;
    PortAccessCheck(d);
    return d.PortFailureReported;
}

TEST(GlobalsGuard, PutsBackEveryGlobalATestChanges) {
    ScriptedMsgBoxHost boxes;
    test::ScratchPrefix prefix;
    // What the test sets before the guard is what must come back (the test main's own guard
    // puts this back in turn).
    ConfigRecord.LogFilePath = QStringLiteral("c:\\before\\");
    ConfigRecord.RunNoBoards = false;
    int outerEnds = 0, innerEnds = 0;
    frmRelay::ProgramEnd = [&outerEnds] { ++outerEnds; };
    const QString module = sys::ModuleFileName();
    const int screenWidth = sys::ScreenWidthTwips();
    const bool pendingInput = sys::HasPendingInput();
    const std::uint32_t platformId = PlatformId();
    const QByteArray tmp = qgetenv("TMPDIR");
    const QByteArray home = qgetenv("VORLIX_HOME");
    ASSERT_FALSE(PortFailureTold());
    ASSERT_FALSE(BoxesSuppressed());
    {
        test::GlobalsGuard guard;
        ConfigRecord.LogFilePath = QStringLiteral("c:\\inside\\");
        frmRelay::ProgramEnd = [&innerEnds] { ++innerEnds; };
        sys::setModuleFileNameOverride(QStringLiteral("c:\\elsewhere\\Vorlix.exe"));
        sys::setScreenSizeTwipsOverride(screenWidth + 1440, 1440);
        sys::setPendingInputOverride(pendingInput ? 0 : 1);
        sys::setPlatformIdOverride(platformId + 1);
        EXPECT_EQ(PlatformId(), platformId + 1);
        sys::setGetVersionFails(true);
        EXPECT_FALSE(sys::PrevInstance());
        sys::InstanceLock probe;
        EXPECT_TRUE(probe.Acquire(sys::InstanceLockFile())) << "this copy now holds the prefix's lock";
        probe.Release();
        setPortAccessProbe(&FailingProbe);
        EXPECT_TRUE(PortFailureTold());
        setNobodyThere(true);
        qputenv("TMPDIR", "/nowhere");
        qputenv("VORLIX_HOME", "/nowhere");
        // Each change took.
        EXPECT_EQ(sys::ModuleFileName(), QStringLiteral("c:\\elsewhere\\Vorlix.exe"));
        EXPECT_NE(sys::ScreenWidthTwips(), screenWidth);
        EXPECT_NE(sys::HasPendingInput(), pendingInput);
        EXPECT_THROW(PlatformId(), VbError);
        EXPECT_TRUE(BoxesSuppressed());
    }
    EXPECT_EQ(ConfigRecord.LogFilePath, QStringLiteral("c:\\before\\"));
    frmRelay::ProgramEnd();
    EXPECT_EQ(outerEnds, 1);
    EXPECT_EQ(innerEnds, 0);
    EXPECT_EQ(sys::ModuleFileName(), module);
    EXPECT_EQ(sys::ScreenWidthTwips(), screenWidth);
    EXPECT_EQ(sys::HasPendingInput(), pendingInput);
    EXPECT_EQ(PlatformId(), platformId) << "neither the platform id nor a failing query stays";
    EXPECT_FALSE(PortFailureTold()) << "the library answers again";
    EXPECT_FALSE(BoxesSuppressed());
    EXPECT_EQ(qgetenv("TMPDIR"), tmp);
    EXPECT_EQ(qgetenv("VORLIX_HOME"), home);
    // The lock taken inside was dropped: another copy starting now sees none running.
    sys::InstanceLock other;
    EXPECT_FALSE(other.Acquire(sys::InstanceLockFile()));
    EXPECT_EQ(boxes.count(), 1u) << "only the failing probe's message";
}

// What the program learns in a run and keeps for the rest of it goes too: a test that uses the
// same prefix path as the one before meets the machine as a new start of the program does.
TEST(GlobalsGuard, ForgetsWhatTheRunLearntAlsoInTheSamePrefix) {
    ScriptedMsgBoxHost boxes;
    TestClock clock{QDateTime(QDate(2001, 6, 28), QTime(14, 5, 0))};
    test::ScratchPrefix prefix;
    const QString config = QStringLiteral("SOFTWARE\\Vorlix\\Config");
    const QString intl = QStringLiteral("Control Panel\\International");
    const auto setShortDate = [&](const QString& picture) {
        RegistrySetValue(HKEY_CURRENT_USER_ROOT, intl, QStringLiteral("String"), QStringLiteral("sShortDate"),
                         picture);
    };
    const QString userHive = prefix.path() + QStringLiteral("/user.reg");
    const QString systemHive = prefix.path() + QStringLiteral("/system.reg");
    const auto logFailuresTold = [] {
        test::StderrCapture journal;
        RelayData d;
        d.FlagTimerAllowed = true;
        LogWriteAction(d, QStringLiteral("Save"), QStringLiteral("x"));
        return journal.text().count(QStringLiteral("Cannot write the daily log"));
    };
    const auto unshownFormWidth = [] {
        Form f(QStringLiteral("frmProbe"));
        f.resize(100, 100);
        return f.Width();
    };
    const double bareWidth = unshownFormWidth();
    ConfigRecord.LoggingOnOff = true;
    ConfigRecord.LogFilePath = QStringLiteral("c:\\nowhere\\");
    std::unique_ptr<RegistryBatch> leaked;
    std::unique_ptr<StartInProgress> start;
    double framedWidth = bareWidth;
    {
        test::GlobalsGuard guard;
        ConfigRecord.LoggingOnOff = true;
        ConfigRecord.LogFilePath = QStringLiteral("c:\\nowhere\\");
        setShortDate(QStringLiteral("dd.MM.yyyy"));
        EXPECT_EQ(ShortDateText(QDate(2001, 6, 28)), QStringLiteral("28.06.2001"));
        EXPECT_EQ(logFailuresTold(), 1);
        EXPECT_EQ(logFailuresTold(), 0) << "told once in a run";
        ASSERT_EQ(VorlixIO_GrantBoard(0x300, 0x301, 0x303), 1);
        EXPECT_TRUE(VorlixIO_PortGranted(0x300));
        {
            Form shown(QStringLiteral("frmShown"));
            shown.resize(100, 100);
            shown.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
            QTest::qWait(50);
            shown.hide();
        }
        framedWidth = unshownFormWidth();
        leaked = std::make_unique<RegistryBatch>();
        setShortDate(QStringLiteral("yyyy-MM-dd"));
        EXPECT_FALSE(prefix.readFile(userHive).contains(QStringLiteral("yyyy-MM-dd"))) << "held in the batch";
        // Last, so that nothing above writes into it: a hive that is no file.
        QFile::remove(systemHive);
        ASSERT_EQ(::mkfifo(QFile::encodeName(systemHive).constData(), 0644), 0);
        RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, config, QStringLiteral("A"));
        EXPECT_EQ(boxes.count(), 1u) << "the refused hive is told";
        // Kept for a main window that is never made: the start is still going when the test ends.
        start = std::make_unique<StartInProgress>();
        MsgBoxLater(QStringLiteral("kept"), vbOKOnly, QStringLiteral("Kept"));
        EXPECT_FALSE(start->keptBoxes().empty());
    }
    // The same prefix, the same day: a new start reads the setting again, tells the log
    // failure and the refused hive again, holds no port, keeps no box, guesses no frame and has
    // no batch open.
    EXPECT_TRUE(start->keptBoxes().empty());
    start.reset(); // nothing left to show
    RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, config, QStringLiteral("A"));
    EXPECT_EQ(boxes.count(), 2u) << "the refused hive is told again";
    EXPECT_FALSE(prefix.readFile(userHive).contains(QStringLiteral("yyyy-MM-dd"))) << "the batch was dropped";
    setShortDate(QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(prefix.readFile(userHive).contains(QStringLiteral("yyyy-MM-dd"))) << "written at once";
    EXPECT_EQ(ShortDateText(QDate(2001, 6, 28)), QStringLiteral("2001-06-28"));
    EXPECT_EQ(logFailuresTold(), 1);
    EXPECT_FALSE(VorlixIO_PortGranted(0x300));
    if (framedWidth == bareWidth) GTEST_SKIP() << "this platform draws no window frame to remember";
    EXPECT_EQ(unshownFormWidth(), bareWidth) << "no frame remembered from the last run";
    leaked.reset(); // a batch whose state was dropped writes nothing when it ends
    EXPECT_EQ(boxes.count(), 2u);
}

// The run's memory is forgotten by behaviour, not by a list: a start of the real program, run
// twice in one test process with the guard between, gives what two starts of the program give.
// The prefix is left as the first start found it, so two starts of the program tell the same:
// a hive that is no file, a daily log that cannot be written, ports that cannot be reached. A
// piece of memory the reset missed would keep the second start from telling one of them.
TEST(GlobalsGuard, AStartRunTwiceInOneProcessGivesWhatTwoStartsGive) {
    test::ScratchPrefix prefix;
    const QString userHive = prefix.path() + QStringLiteral("/user.reg");
    const auto configure = [] {
        ConfigRecord = test::SampleConfiguration(test::Sample::MainWindow);
        ConfigRecord.LoggingOnOff = true;
        ConfigRecord.LogFilePath = QStringLiteral("c:\\nowhere\\");
        ConfigRecord.RunNoBoards = false;
    };
    {
        const test::GlobalsGuard setUp;
        configure();
        clsConfiguration().ConfigurationSaveToReg();
    }
    QFile::remove(userHive);
    ASSERT_EQ(::mkfifo(QFile::encodeName(userHive).constData(), 0644), 0);

    struct Outcome {
        std::vector<QString> boxes;
        QStringList journal;
    };
    const auto start = [&] {
        const test::GlobalsGuard guard; // what the test main holds around each test
        ScriptedMsgBoxHost boxes;
        vorlixio::SimulatedBus bus;
        bus.install();
        TestClock clock{QDateTime(QDate(2001, 6, 28), QTime(14, 5, 0))};
        setPortAccessProbe(&FailingProbe);
        frmRelay::ProgramEnd = [] {};
        ConfigRecord = ConfigRecordType{};
        Outcome out;
        test::StderrCapture journal;
        Main();
        QDeadlineTimer settle(3000);
        while (!settle.hasExpired() && boxes.count() < 2)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(100);
        if (frmRelay* w = frmRelay::Instance()) w->Unload(vbFormCode);
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        for (const MsgBoxRequest& r : boxes.shown())
            out.boxes.push_back(r.title + QStringLiteral(": ") + r.prompt);
        for (const QString& l : journal.lines())
            if (l.contains(QStringLiteral("Cannot write the daily log")) ||
                l.contains(QStringLiteral("user.reg")))
                out.journal << l.section(QStringLiteral(": "), 0, 0);
        return out;
    };
    const Outcome first = start();
    const Outcome second = start();
    ASSERT_GE(first.boxes.size(), 2u) << ::testing::PrintToString(first.boxes);
    const auto told = [&](const char* what) {
        return std::count_if(first.boxes.begin(), first.boxes.end(),
                             [&](const QString& b) { return b.contains(QLatin1String(what)); });
    };
    EXPECT_EQ(told("is not a regular file"), 1) << ::testing::PrintToString(first.boxes);
    EXPECT_EQ(told("H300"), 1) << ::testing::PrintToString(first.boxes);
    EXPECT_FALSE(first.journal.filter(QStringLiteral("Cannot write the daily log")).isEmpty())
        << first.journal.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(second.boxes, first.boxes);
    EXPECT_EQ(second.journal, first.journal);
}

} // namespace
} // namespace vx
