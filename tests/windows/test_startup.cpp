// SPDX-License-Identifier: MIT
// The start of the program: platform and second-copy checks, the configuration check with its
// questions and configuration windows, the main window, and the end of the program.
#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "platform/clock.h"
#include "platform/previnstance.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/vberror.h"
#include "platform/winversion.h"
#include "scheduler/runfile.h"
#include "tests/support/configwindowtest.h"
#include "tests/support/sampleconfig.h"
#include "tests/support/stderrcapture.h"
#include "tests/support/unattended.h"
#include "tests/support/windowstest.h"
#include "windows/frmRelay.h"
#include "windows/modStartup.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace vx;
using vx::test::WindowsTest;

namespace {

const QString kMustConfigure =
    QStringLiteral("You MUST Configure Now\r\n\r\nBe sure to SAVE Configuration,\r\n      Even if you simply "
                   "accept all defaults!"
                   "\r\n\r\n You will be able to change the configuration, later");
const QString kNotConfigured = QStringLiteral("Vorlix is not Configured!");
const QString kWrongPlatform =
    QStringLiteral("This version of Vorlix Only Runs in Win95/98\r\nWinNT requires another version.");
const QString kSecondCopy = QStringLiteral(
    "You are attempting to run more then one copy of Vorlix , Doing so will cause unreliable performance.");

// Remembers every window that was ever shown.
class ShownForms : public QObject {
public:
    ShownForms() { qApp->installEventFilter(this); }
    ~ShownForms() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* f = qobject_cast<Form*>(o)) names << f->Name();
        return false;
    }
    QStringList names;
};

class StartupTest : public WindowsTest {
protected:
    // Stands in for the configuration windows: records which were opened and, when saving is on,
    // saves the configuration from the last one, as Save in the editor does.
    void ScriptEditor(bool save) {
        setConfigWindowOpener([this, save](ConfigWindow w) {
            opened.push_back(w);
            if (save && w != ConfigWindow::ConfigBoards) clsConfiguration().ConfigurationSaveToReg();
        });
    }
    bool MainWindowUp() const {
        const Form* f = Form::FindForm(QStringLiteral("frmRelay"));
        return f && f->isVisible();
    }
    // What a first start leaves for the next one: logging and emulation on in either case, the
    // version of this build once the configuration was saved (with the main window up), none when
    // it was not (and no window left).
    void ExpectFirstStartStored(bool saved) const {
        EXPECT_EQ(ConfigValue(QStringLiteral("LoggingOnOff")), QStringLiteral("1"));
        EXPECT_EQ(ConfigValue(QStringLiteral("RunNoBoards")), QStringLiteral("1"));
        EXPECT_EQ(ConfigValue(QStringLiteral("ConfigVersion")), saved ? ConfigVersionText() : QString());
        if (saved) {
            EXPECT_TRUE(ConfigRecord.LoggingOnOff);
            EXPECT_TRUE(ConfigRecord.RunNoBoards);
            EXPECT_TRUE(MainWindowUp());
        } else {
            EXPECT_TRUE(Form::Forms().empty());
        }
    }
    std::vector<ConfigWindow> opened;
};

} // namespace

TEST_F(StartupTest, FirstStartAsksSavesAndOpensTheMainWindowInEmulationWithLogging) {
    ScriptEditor(true);
    ShownForms shown;
    boxes.answer(vbOK);
    Main();
    Flush();

    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, kMustConfigure);
    EXPECT_EQ(boxes.last().title, kNotConfigured);
    EXPECT_EQ(boxes.last().flags, vbOKCancel + vbCritical + vbDefaultButton1);
    EXPECT_EQ(opened, std::vector<ConfigWindow>{ConfigWindow::Configuration});

    ExpectFirstStartStored(true);
    EXPECT_EQ(shown.names.value(0), QStringLiteral("frmSplash")) << "the splash comes first";
    EXPECT_EQ(Form::FindForm(QStringLiteral("frmSplash")), nullptr) << "and goes once the main window is up";
}

TEST_F(StartupTest, CancelAtTheFirstQuestionEndsWritingNothing) {
    ScriptEditor(true);
    boxes.answer(vbCancel);
    Main();
    Flush();
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Form::Forms().empty());
    // Neither a configuration value nor the splash's window position is stored.
    for (const char* path : {"SOFTWARE\\Vorlix\\Config", "SOFTWARE\\Vorlix\\Startup", "SOFTWARE\\Vorlix"}) {
        reg::HKEY key = 0;
        EXPECT_NE(reg::RegOpenKeyEx(reg::HKEY_LOCAL_MACHINE, QLatin1String(path), reg::KEY_QUERY_VALUE, &key),
                  reg::ERROR_SUCCESS)
            << path << " was written";
    }
}

TEST_F(StartupTest, CancelWhileAnotherVersionIsStoredStillStoresTheSplashPosition) {
    StoreConfiguration();
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyWrite, QStringLiteral("String"),
                     QStringLiteral("ConfigVersion"), QStringLiteral("FV.2001.04.15|.b3.r31.t5"));
    ScriptEditor(true);
    boxes.answer(vbCancel);
    Main();
    Flush();
    EXPECT_TRUE(Form::Forms().empty());
    const QString position = RegistryGetValue(
        HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("SOFTWARE\\Vorlix\\Startup"), QStringLiteral("frmSplash"));
    EXPECT_EQ(position.count(QLatin1Char(',')), 3) << position.toStdString();
}

TEST_F(StartupTest, LeavingTheEditorWithoutSavingStoresTheFlagsAndAsksAgain) {
    ScriptEditor(false);
    boxes.answer(vbOK);
    boxes.answer(vbCancel);
    Main();
    Flush();
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.shown()[1].prompt, kMustConfigure);
    EXPECT_EQ(opened.size(), 1u);
    ExpectFirstStartStored(false);
}

TEST_F(StartupTest, AConfigurationOfAnotherVersionIsLoadedAndTheUserAskedAgain) {
    StoreConfiguration();
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyWrite, QStringLiteral("String"),
                     QStringLiteral("ConfigVersion"), QStringLiteral("FV.2001.04.15|.b3.r31.t5"));
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyWrite, QStringLiteral("String"),
                     QStringLiteral("LogFilePath"), QStringLiteral("c:\\oldlogs\\"));
    QString pathWhenAsked;
    boxes.onShow([&](const MsgBoxRequest&) { pathWhenAsked = ConfigRecord.LogFilePath; });
    ScriptEditor(true);
    boxes.answer(vbOK);
    Main();
    Flush();

    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().title, kNotConfigured);
    EXPECT_EQ(boxes.last().buttonSet(), vbOKCancel);
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("FV.2001.04.15|.b3.r31.t5")));
    EXPECT_EQ(pathWhenAsked, QStringLiteral("c:\\oldlogs\\")) << "the editor starts from the stored settings";
    EXPECT_EQ(ConfigValue(QStringLiteral("ConfigVersion")), ConfigVersionText());
    EXPECT_TRUE(MainWindowUp());
}

TEST_F(StartupTest, AStoredConfigurationOfThisBuildStartsWithoutAQuestion) {
    ConfigRecord.LogFilePath = QStringLiteral("c:\\logs\\");
    StoreConfiguration();
    ConfigRecord = ConfigRecordType{};
    ScriptEditor(true);
    Main();
    Flush();
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(ConfigRecord.LogFilePath, QStringLiteral("c:\\logs\\"));
    EXPECT_TRUE(MainWindowUp());
}

// A start reads each hive file at most once, however many values it looks up, and writes only
// what changed: the first start stores the splash's position in one write, a later start on the
// same settings writes nothing.
TEST_F(StartupTest, AStartReadsEachHiveFileOnceAndWritesOnlyWhatChanged) {
    StoreConfiguration();
    ConfigRecord = ConfigRecordType{};
    const QString hive = reg::HiveFile(reg::HKEY_LOCAL_MACHINE);
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first start" : "second start");
        // Another program's write in between: the start must read the file again, once.
        QFile f(hive);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\n");
        f.close();
        const reg::FileCounts before = reg::HiveFileCounts();
        Main();
        Flush();
        ASSERT_TRUE(MainWindowUp());
        const reg::FileCounts after = reg::HiveFileCounts();
        EXPECT_EQ(after.reads - before.reads, 1);
        // The stored configuration's install path and name are written by its first load.
        EXPECT_EQ(after.writes - before.writes, first ? 2 : 0);
        UnloadAllForms();
        Flush();
    }
}

// An update put the program into another folder than the stored one, and the disk is full: the
// note of where the program now is cannot be written. The start is not held by it: the main
// window comes up with the crash restart that was pending, the relays switch, and the message
// comes once, from the running window, and at once in the journal.
TEST_F(StartupTest, AStartFromAnotherFolderOnAFullDiskIsNotHeldByTheNoteOfWhereItIs) {
    TestClock clock(QDateTime(QDate(2001, 6, 29), QTime(8, 0, 0)));
    ConfigRecord = test::SampleConfiguration(test::Sample::MainWindow);
    StoreConfiguration();
    for (const char* name : {"InstallPath", "InstallName"})
        RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyWrite, QStringLiteral("String"),
                         QLatin1String(name), QStringLiteral("c:\\Old Place"));
    ConfigRecord = ConfigRecordType{};
    QDir().mkpath(prefix.driveC(QStringLiteral("New Place")));
    test::ProgramFileAt program(QStringLiteral("c:\\New Place\\vorlix.exe"));
    {
        RelayData crashed;
        crashed.StartTime[0] = QStringLiteral("08:00:01");
        crashed.EndTime[0] = QStringLiteral("09:00:00");
        ASSERT_TRUE(RunFileWrite(crashed, RestartFileFolder, RestartFileName));
    }

    const auto runEventsUntil = [](const std::function<bool()>& pred) {
        QDeadlineTimer deadline(3000);
        while (!pred() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    std::vector<bool> fromRunningWindow;
    std::uint8_t latchWhileOpen = 0xFF;
    boxes.onShow([&](const MsgBoxRequest&) {
        const frmRelay* w = frmRelay::Instance();
        fromRunningWindow.push_back(w && w->isVisible() && w->tmrCheckTime->Enabled());
        if (!w || boxes.count() != 1) return;
        clock.set(QDateTime(QDate(2001, 6, 29), QTime(8, 0, 2)));
        runEventsUntil([&] { return bus.latch(test::TestBase) == 0x01; });
        latchWhileOpen = bus.latch(test::TestBase);
    });
    test::StderrCapture journal;
    {
        test::FullDisk full;
        Main();
        runEventsUntil([&] { return boxes.count() > 0; });
        Flush();
    }
    ASSERT_TRUE(MainWindowUp());
    EXPECT_EQ(frmRelay::Instance()->windowTitle(),
              QStringLiteral("AUTOMATIC RESTART following System Crash"));
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("Could not set value")});
    EXPECT_EQ(fromRunningWindow, std::vector<bool>{true});
    EXPECT_EQ(latchWhileOpen, 0x01) << "relay 1 switched at 08:00:02 while the message waited";
    EXPECT_TRUE(journal.has({QStringLiteral("[Vorlix] Could not set value")}))
        << journal.text().toStdString();
    EXPECT_EQ(ConfigValue(QStringLiteral("InstallPath")), QStringLiteral("c:\\Old Place"));

    // With room on the disk again the next start notes the new place, and says nothing.
    UnloadAllForms();
    Flush();
    boxes.clear();
    Main();
    Flush();
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(ConfigValue(QStringLiteral("InstallPath")), QStringLiteral("c:\\New Place"));
}

// A registry file damaged in one line: the configuration in the rest of it is read, and the
// start does not wait for the damage message, which comes from the running main window. When the
// damage leaves no configuration, the message comes first, right before the question it leads to.
TEST_F(StartupTest, ADamagedRegistryFileIsToldFromTheRunningWindowOrBeforeTheQuestion) {
    StoreConfiguration();
    ConfigRecord = ConfigRecordType{};
    const QString hive = reg::HiveFile(reg::HKEY_LOCAL_MACHINE);
    QFile f(hive);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("\r\nthis line is no key and no value\r\n");
    f.close();
    std::vector<bool> fromRunningWindow;
    boxes.onShow([&](const MsgBoxRequest&) {
        const frmRelay* w = frmRelay::Instance();
        fromRunningWindow.push_back(w && w->isVisible() && w->tmrCheckTime->Enabled());
    });
    Main();
    Flush();
    ASSERT_TRUE(MainWindowUp());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("The registry file")))
        << boxes.last().prompt.toStdString();
    EXPECT_EQ(fromRunningWindow, std::vector<bool>{true});
    UnloadAllForms();
    Flush();

    // Nothing of the configuration left: the damage is told, then the question is asked.
    prefix.writeFile(hive, "REGEDIT4\r\n\r\ngarbage\r\n");
    boxes.clear();
    boxes.onShow({});
    ScriptEditor(true);
    boxes.answer(vbOK);     // the damage message
    boxes.answer(vbCancel); // the question
    Main();
    Flush();
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("The registry file")));
    EXPECT_EQ(boxes.shown()[1].prompt, kMustConfigure);
    EXPECT_FALSE(MainWindowUp());
}

// A hive cut short (a configured one cut after its first few values) holds the version and those:
// the start is not held by what is missing. The main window comes up and runs, the values read
// are used and the missing ones keep the record's defaults, and the messages come from the
// running window: the damage, the load's error, and one message naming every missing key (the
// journal has each).
TEST_F(StartupTest, AHiveCutShortDoesNotHoldTheStartAndItsMessagesComeFromTheRunningWindow) {
    StoreConfiguration();
    ConfigRecord = ConfigRecordType{};
    const QString hive = reg::HiveFile(reg::HKEY_LOCAL_MACHINE);
    const QByteArray whole = prefix.readFile(hive).toLatin1();
    // Cut in the middle of the line after the version and a few values, as a write stopped by
    // a crash or a copy cut short leaves it.
    const qsizetype after = whole.indexOf("\"DataFilePath\"");
    ASSERT_GT(after, 0) << whole.constData();
    const QByteArray cut = whole.left(whole.indexOf('\n', after) + 10);
    ASSERT_TRUE(cut.contains("\"ConfigVersion\"")) << cut.constData();
    prefix.writeFile(hive, cut);
    ScriptEditor(false); // no configuration window is asked for
    std::vector<bool> fromRunningWindow;
    boxes.onShow([&](const MsgBoxRequest&) {
        const frmRelay* w = frmRelay::Instance();
        fromRunningWindow.push_back(w && w->isVisible() && w->tmrCheckTime->Enabled());
    });
    test::StderrCapture journal;
    Main();
    Flush();
    ASSERT_TRUE(opened.empty()) << cut.constData();
    ASSERT_TRUE(MainWindowUp());
    const std::vector<MsgBoxRequest>& shown = boxes.shown();
    ASSERT_EQ(shown.size(), 3u) << ::testing::PrintToString(boxes.prompts());
    EXPECT_TRUE(shown[0].prompt.startsWith(QStringLiteral("The registry file")))
        << shown[0].prompt.toStdString();
    EXPECT_EQ(shown[1].title, QStringLiteral("Load Configuration Error "));
    EXPECT_TRUE(shown[2].prompt.startsWith(QStringLiteral("Could not read Key\r\nkey=")));
    EXPECT_EQ(fromRunningWindow, (std::vector<bool>{true, true, true})) << "the start waited for none";
    const QStringList names = shown[2].prompt.split(QStringLiteral("\r\nkey="));
    EXPECT_GT(names.size(), 10) << shown[2].prompt.toStdString();
    const QStringList lines = journal.lines();
    for (const QString& name : names.mid(1))
        EXPECT_TRUE(lines.contains(QStringLiteral("[Vorlix] Could not read Key key=") + name))
            << name.toStdString();
    EXPECT_EQ(ConfigRecord.ConfigVersion, ConfigVersionText()) << "what was read is used";
}

// Below 9000 twips of screen height the configuration comes in two windows, one after the other.
TEST_F(StartupTest, ScreenHeightChoosesOneOrTwoConfigurationWindows) {
    const struct {
        int height;
        std::vector<ConfigWindow> windows;
    } cases[] = {{8999, {ConfigWindow::ConfigBoards, ConfigWindow::ConfigColors}},
                 {9000, {ConfigWindow::Configuration}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        reg::RegDeleteKey(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix"));
        opened.clear();
        sys::setScreenSizeTwipsOverride(12000, c.height);
        ScriptEditor(true);
        boxes.answer(vbOK);
        EXPECT_EQ(StartupConfigCheck(), std::optional<bool>(true));
        EXPECT_EQ(opened, c.windows);
    }
}

struct PlatformCase {
    const char* name;
    std::optional<std::uint32_t> platformId;
    bool queryFails;
};
void PrintTo(const PlatformCase& c, std::ostream* os) {
    *os << c.name;
}

class WrongPlatformTest : public StartupTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(WrongPlatformTest, OnlyTheMessageIsShown) {
    StoreConfiguration();
    sys::setPlatformIdOverride(GetParam().platformId);
    sys::setGetVersionFails(GetParam().queryFails);
    ShownForms shown;
    Main();
    Flush();
    ASSERT_GE(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, kWrongPlatform);
    EXPECT_EQ(boxes.last().title, QStringLiteral("Vorlix"));
    EXPECT_EQ(boxes.last().flags, vbOKOnly);
    EXPECT_EQ(boxes.count(), GetParam().queryFails ? 2u : 1u) << "a failed query reports itself first";
    EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(Form::Forms().empty());
}

INSTANTIATE_TEST_SUITE_P(, WrongPlatformTest,
                         ::testing::Values(PlatformCase{"NT", 2, false}, PlatformCase{"Unknown", 7, false},
                                           PlatformCase{"QueryFails", std::nullopt, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(StartupTest, ASecondRunningCopyIsWarnedAndStarts) {
    StoreConfiguration();
    sys::InstanceLock firstCopy;
    ASSERT_FALSE(firstCopy.Acquire(sys::InstanceLockFile()));
    Main();
    Flush();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, kSecondCopy);
    EXPECT_EQ(boxes.last().title, QStringLiteral("Vorlix"));
    EXPECT_EQ(boxes.last().flags, vbOKOnly);
    EXPECT_TRUE(MainWindowUp());
}

TEST_F(StartupTest, AnErrorInAStageShowsItsDetailsAndEndsTheProgram) {
    setConfigWindowOpener([](ConfigWindow) {
        throw VbError(76, QStringLiteral("Path not found"), QStringLiteral("frmConfiguration"));
    });
    boxes.answer(vbOK);
    Main();
    Flush();
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Path not found\r\n76\r\nfrmConfiguration"));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Vorlix"));
    EXPECT_EQ(boxes.last().flags, vbOKOnly);
    EXPECT_TRUE(Form::Forms().empty()) << "the splash is gone too";
}

TEST_F(StartupTest, ErrorDetailsOfOtherExceptions) {
    const struct {
        std::exception_ptr e;
        const char* prompt;
    } cases[] = {{std::make_exception_ptr(ConversionError("Type mismatch")), "Type mismatch\r\n13\r\nVorlix"},
                 {std::make_exception_ptr(std::runtime_error("disk on fire")), "disk on fire\r\n0\r\nVorlix"},
                 {std::make_exception_ptr(42), "Unknown error\r\n0\r\nVorlix"}};
    for (const auto& c : cases) {
        ShowErrorDetails(c.e);
        EXPECT_EQ(boxes.last().prompt, QString::fromLatin1(c.prompt));
    }
}

TEST_F(StartupTest, AClickOnTheSplashClosesItAndStartUpGoesOn) {
    ScriptEditor(true);
    boxes.onShow([](const MsgBoxRequest&) {
        Form* splash = Form::FindForm(QStringLiteral("frmSplash"));
        ASSERT_NE(splash, nullptr);
        QTest::mouseClick(splash->findChild<QWidget*>(QStringLiteral("lblProductName")), Qt::LeftButton);
    });
    boxes.answer(vbOK);
    Main();
    Flush();
    EXPECT_EQ(Form::FindForm(QStringLiteral("frmSplash")), nullptr);
    EXPECT_TRUE(MainWindowUp());
}

// The program ends when the last window unloads, not when the last one is hidden.
TEST_F(StartupTest, TheProgramEndsWhenNoWindowIsLoaded) {
    StoreConfiguration();
    bool aliveWhileHidden = false;
    QTimer::singleShot(50, [] {
        if (Form* f = Form::FindForm(QStringLiteral("frmRelay"))) f->HideForm();
    });
    QTimer::singleShot(150, [&] {
        aliveWhileHidden = Form::FindForm(QStringLiteral("frmRelay")) != nullptr;
        UnloadAllForms();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(10000);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(aliveWhileHidden);
    EXPECT_TRUE(Form::Forms().empty());
}

// ---- the same first start with the real configuration editor -----------------------------------

namespace {

void Press(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
}

} // namespace

TEST_F(StartupTest, FirstStartThroughTheRealEditor) {
    sys::setScreenSizeTwipsOverride(15360, 11520);
    test::ModalScript script;
    script.then(QStringLiteral("frmConfiguration"), [](frmConfigEditorBase& w) {
        Press(w.cmdSave);
        Press(w.cmdExit);
    });
    boxes.answer(vbOK);
    Main();
    Flush();
    EXPECT_TRUE(script.done());
    ASSERT_GE(boxes.count(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, kMustConfigure);
    ExpectFirstStartStored(true);
}

TEST_F(StartupTest, LeavingTheRealEditorWithoutSavingAsksAgain) {
    sys::setScreenSizeTwipsOverride(15360, 11520);
    test::ModalScript script;
    script.then(QStringLiteral("frmConfiguration"), [](frmConfigEditorBase& w) { Press(w.cmdExit); });
    boxes.onShow([this](const MsgBoxRequest& r) {
        // The second "configure now" is answered with Cancel; any question of the editor with its default.
        if (r.prompt == kMustConfigure && boxes.count() > 0) boxes.answer(vbCancel);
    });
    boxes.answer(vbOK);
    Main();
    Flush();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(boxes.prompts().back(), kMustConfigure);
    ExpectFirstStartStored(false);
}
