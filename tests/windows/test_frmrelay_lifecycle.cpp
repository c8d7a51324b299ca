// SPDX-License-Identifier: MIT
// The main window's life: Initialize and Load, the restart start, the caption and menu state,
// the close path with its save prompt, and what Unload leaves behind.
#include "tests/support/frmrelay_fixture.h"

#include "app/formpositions.h"
#include "app/modRegAPI.h"
#include "platform/registry.h"
#include "platform/winpath.h"
#include "scheduler/dailylog.h"
#include "scheduler/runfile.h"
#include "windows/frmTime.h"

#include <QDir>
#include <QFile>

namespace vx::test {
namespace {

// Takes the main window from construction through loading, menu refresh and closing, and checks
// what each stage leaves in the window, the registry, the disk and the relay outputs. Settings or
// a restart file that should affect the start must be in place before open(), while later changes
// to ConfigRecord show in the menus after RefreshCaptionAndMenus. Answers for boxes and dialogs
// are queued before the call that shows them. LifecycleTest is the base of the parameterised
// fixtures, whose case tables pair a situation with its outcome. The helper here reads a window's
// stored position by form name and returns a marker text when there is none.
QString StoredPosition(const QString& name) {
    return RegistryGetValue(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Startup"), name);
}

class LifecycleTest : public RelayWindowTest {
protected:
    // A restart file with relay 2 named, scheduled and given an icon that does not exist.
    void writeRestartFile() {
        RelayData d;
        d.ScheduleRecords[2].DisplayName = QStringLiteral("Pump");
        d.ScheduleRecords[2].DaysOfWeek = QStringLiteral("All Days");
        d.ScheduleRecords[2].IconPath = QStringLiteral("c:\\icons\\gone.ico");
        // Index 12 is 2 * 6, the first pair of the relay named above.
        d.StartTime[12] = QStringLiteral("07:00");
        d.EndTime[12] = QStringLiteral("09:00");
        ASSERT_TRUE(RunFileWrite(d, RestartFileFolder, RestartFileName));
    }
    bool restartFileExists() const {
        // The program keeps its own drive-letter paths, so the name has to be turned into a host
        // path before Qt can look for it.
        return QFile::exists(winpath::toHost(RestartFileFolder + RestartFileName));
    }
};

TEST_F(LifecycleTest, NormalStartIsANewScheduleWithTheTimerRunning) {
    // The settings name a last used file on purpose: the start must drop the name and leave Save
    // disabled, since no file belongs to the new schedule.
    ConfigRecord.DataFilePath = QStringLiteral("c:\\plans\\");
    ConfigRecord.DataFileName = QStringLiteral("week.run");
    w = new frmRelay();
    w->Show();
    EXPECT_TRUE(w->tmrCheckTime->Enabled());
    EXPECT_EQ(w->tmrCheckTime->interval(), 900);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("New")) << "the settings' file is not reopened";
    EXPECT_TRUE(ConfigRecord.DataFileName.isEmpty());
    EXPECT_FALSE(w->mnuFileSave->Enabled());
    EXPECT_FALSE(w->data.FlagScheduleChanged);
    EXPECT_FALSE(w->data.FlagRestarted);
    EXPECT_TRUE(w->FlagFormReady && w->FlagSavePosition && w->data.FlagTimerAllowed);
    EXPECT_EQ(w->txtDisplayName[0]->Text(), rec(0).DisplayName);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(LifecycleTest, TimerIsOffUntilLoadHasRun) {
    // Construction without Show() stops before Load, so the tick cannot run on a window whose
    // schedule is not set up yet.
    w = new frmRelay();
    EXPECT_FALSE(w->tmrCheckTime->Enabled());
    EXPECT_FALSE(w->data.FlagTimerAllowed);
}

TEST_F(LifecycleTest, RestartFileStartsTheCrashedScheduleWithoutIconMessages) {
    // Has to come before open(), because the file is looked for during the start, and its presence
    // alone turns a normal start into a restart.
    writeRestartFile();
    open();
    EXPECT_TRUE(w->data.FlagRestarted);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("AUTOMATIC RESTART following System Crash"));
    EXPECT_FALSE(w->mnuFileSave->Enabled()) << "after a crash restart only Save As";
    EXPECT_EQ(w->txtDisplayName[2]->Text(), QStringLiteral("Pump"));
    EXPECT_EQ(w->txtStartTime[12]->Text(), QStringLiteral("07:00"));
    EXPECT_TRUE(w->imgIDIcon[2]->HasPicture()) << "the default icon stays";
    EXPECT_EQ(boxes.count(), 0u) << "no icon message after a crash";
    // Taking over the restart file does not count as an edit. With this flag clear, closing the
    // window asks nothing.
    EXPECT_FALSE(w->data.FlagScheduleChanged);
}

TEST_F(LifecycleTest, ADatedPairFromAFileSwitchesAndCountsByItsTimeOfDay) {
    RelayData d;
    d.ScheduleRecords[2].DaysOfWeek = QStringLiteral("All Days");
    // The date stays in the text box as it was read, but the total uses the times alone: 09:30
    // minus 07:00 gives 02:30:00.
    d.StartTime[12] = QStringLiteral("6/28/2001 07:00:00");
    d.EndTime[12] = QStringLiteral("6/28/2001 09:30:00");
    ASSERT_TRUE(RunFileWrite(d, RestartFileFolder, RestartFileName));
    open();
    EXPECT_EQ(w->txtStartTime[12]->Text(), QStringLiteral("6/28/2001 07:00:00"));
    EXPECT_EQ(rec(2).TotalTimeText, QStringLiteral("02:30:00"));
    clock.setTime(QTime(8, 0, 0));
    tick();
    // Relay index 2 is bit 2 of the output latch, 1 << 2 = 0x04, and 08:00 lies between the two
    // times.
    EXPECT_EQ(bus.latch(TestBase) & 0x04, 0x04) << "relay 3 is on";
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(LifecycleTest, StoredPositionKeepsOnlyLeftAndTop) {
    {
        // Positions are stored under the form's name, so a plain form of the same name can prepare
        // the entry. The block destroys it before the real window is opened.
        Form probe(QStringLiteral("frmRelay"));
        // The stored size of 3000 x 2000 differs clearly from the window's own 7775, so a size
        // taken from the store would be noticed.
        probe.Move(1500, 1200, 3000, 2000);
        FormPositionSave(probe);
    }
    open(false);
    EXPECT_EQ(w->Left(), 1500);
    EXPECT_EQ(w->Top(), 1200);
    EXPECT_NEAR(w->Width(), 7775, 7.5) << "the groups size the window (to the pixel)";
}

// Closing the main window stores its position and those of the windows it closes in one write
// of the hive; when that write cannot be made (a folder stands where the hive file should be),
// one message says so, not one per window.
TEST_F(LifecycleTest, ClosingStoresEveryWindowsPositionInOneWrite) {
    open();
    ConfigRecord.TimeWindowOn = true;
    frmTime::Get(w).Show(vbModeless, w);
    QCoreApplication::processEvents();
    const QString hive = reg::HiveFile(reg::HKEY_LOCAL_MACHINE);
    // The hive file has to go first, because a folder cannot be created where a file stands. The
    // folder then makes any write of the hive fail.
    QFile::remove(hive);
    ASSERT_TRUE(QDir().mkpath(hive));
    ASSERT_TRUE(w->Unload(vbFormCode));
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("Could not set value")});
    // Removes the obstacle for the second half. It works only on an empty folder, so it also shows
    // that nothing was put inside.
    ASSERT_TRUE(QDir().rmdir(hive));

    // With a hive that can be written, both positions are there.
    boxes.clear();
    // Unload closes the window but leaves the object in existence, so it is deleted before a
    // second main window is opened.
    delete w.data();
    open();
    frmTime::Get(w).Show(vbModeless, w);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->Unload(vbFormCode));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_NE(StoredPosition(QStringLiteral("frmRelay")), QStringLiteral("VALUENAMENOTFOUND"));
    EXPECT_NE(StoredPosition(QStringLiteral("frmTime")), QStringLiteral("VALUENAMENOTFOUND"));
}

TEST_F(LifecycleTest, InitializeAndLoadTwiceWarnTheDeveloper) {
    open(false);
    // open() has already run both events once, so each direct call is the second one and brings
    // its warning.
    w->Form_Initialize();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.startsWith(
        QStringLiteral("This is not the first Time Form_Initialize Has Been Triggered\r\n\r\n")));
    EXPECT_EQ(boxes.last().title, AppTitle());
    w->Form_Load();
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.last().prompt,
              QStringLiteral(
                  "This is not the first Time Form_Load Has Been Triggered\r\n\r\nYou probably just added "
                  "Code to Forn_Initialize\r\n\r\nThat is the NEW Problem"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("New")) << "the event runs normally after the warning";
}

// ---- caption and menus ----------------------------------------------------------------------

TEST_F(LifecycleTest, CaptionNamesTheScheduleFileOnlyWhenFolderAndNameAreSet) {
    open();
    struct Case {
        const char* path;
        const char* name;
        const char* caption;
        bool save;
    };
    // Folder and name are joined just as they are. "c:\plans" without its backslash gives
    // "c:\plansweek.run", so whoever sets the folder has to include the backslash. If either part
    // is empty, the caption is "New" and Save is disabled.
    for (const Case& c : {Case{"c:\\plans\\", "week.run", "c:\\plans\\week.run", true},
                          Case{"c:\\plans", "week.run", "c:\\plansweek.run", true},
                          Case{"", "week.run", "New", false}, Case{"c:\\plans\\", "", "New", false}}) {
        ConfigRecord.DataFilePath = QString::fromLatin1(c.path);
        ConfigRecord.DataFileName = QString::fromLatin1(c.name);
        w->RefreshCaptionAndMenus();
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(w->mnuFileSave->Enabled(), c.save) << c.caption;
    }
    // The last case is still in effect and would give "New". The restart flag takes precedence
    // over that.
    w->data.FlagRestarted = true;
    w->RefreshCaptionAndMenus();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("AUTOMATIC RESTART following System Crash"));
    EXPECT_FALSE(w->mnuFileSave->Enabled());
}

TEST_F(LifecycleTest, LoggingItemAndItsDefaultFolder) {
    open();
    ConfigRecord.LoggingOnOff = true;
    // A single blank counts as no folder. The refresh then writes the root of drive C into
    // ConfigRecord, so it changes the settings as well as the menu.
    ConfigRecord.LogFilePath = QStringLiteral(" ");
    w->RefreshCaptionAndMenus();
    EXPECT_EQ(w->mnuToolLogging->Caption(), QStringLiteral("Logging (On)"));
    EXPECT_TRUE(w->mnuToolLogging->Checked());
    EXPECT_EQ(ConfigRecord.LogFilePath, QStringLiteral("c:\\"));
    ConfigRecord.LoggingOnOff = false;
    w->RefreshCaptionAndMenus();
    EXPECT_EQ(w->mnuToolLogging->Caption(), QStringLiteral("Logging (Off)"));
    EXPECT_FALSE(w->mnuToolLogging->Checked());
}

// runNoBoards and base go in. emulated is what RunNoBoards must be after the refresh, which can
// differ from what was put in.
struct EmulationCase {
    const char* label;
    bool runNoBoards;
    std::int16_t base;
    bool emulated;
    const char* address;
    const char* emulationCaption;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the label instead of raw bytes.
void PrintTo(const EmulationCase& c, std::ostream* os) {
    *os << c.label;
}

// LifecycleTest already descends from the GoogleTest base class, so the parameter comes from
// WithParamInterface. TestWithParam would bring in that base a second time.
class EmulationMenuTest : public LifecycleTest, public ::testing::WithParamInterface<EmulationCase> {};

TEST_P(EmulationMenuTest, AddressAndEmulationItemsFollowTheBoards) {
    const EmulationCase c = GetParam();
    open();
    ConfigRecord.RunNoBoards = c.runNoBoards;
    ConfigRecord.Boards[0].BaseAddress = c.base;
    w->RefreshCaptionAndMenus();
    EXPECT_EQ(ConfigRecord.RunNoBoards, c.emulated);
    EXPECT_EQ(w->mnuDisplayAddress->Caption(), QString::fromLatin1(c.address));
    EXPECT_EQ(w->mnuToolRunNoBoards->Caption(), QString::fromLatin1(c.emulationCaption));
    EXPECT_EQ(w->mnuToolRunNoBoards->Checked(), c.emulated);
    // Reading inputs needs real boards, so this item goes off in emulation, whereas manual
    // switching of the first board stays available in both modes.
    EXPECT_EQ(w->mnuStateDisplayInput[0]->Enabled(), !c.emulated);
    // Only the first board is given an address in these cases, so the items of boards two to four
    // stay disabled.
    for (int b = 1; b < 4; ++b) {
        EXPECT_FALSE(w->mnuStateManualBoard[b]->Enabled());
        EXPECT_FALSE(w->mnuStateDisplayState[b]->Enabled());
        EXPECT_FALSE(w->mnuStateDisplayInput[b]->Enabled());
    }
    EXPECT_TRUE(w->mnuStateManualBoard[0]->Enabled());
}

// 768 is 0x300, which the menu shows as "B1@H300". In the third case emulation is not requested,
// but the base address of 0 makes the refresh switch it on. The labels become part of the test
// names, so they have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Boards, EmulationMenuTest,
    ::testing::Values(EmulationCase{"Boards", false, 768, false, "   B1@H300",
                                    "Emulation Mode (Currently Running with Boards)"},
                      EmulationCase{"Setting", true, 768, true, "Currently Running in Emulation Mode",
                                    "Emulation Mode (Currently Running in Emulation Mode)"},
                      EmulationCase{"NoOutputPort", false, 0, true, "Currently Running in Emulation Mode",
                                    "Emulation Mode (Currently Running in Emulation Mode)"}),
    [](const auto& i) { return std::string(i.param.label); });

TEST_F(LifecycleTest, ForcedEmulationIsNotStored) {
    ConfigRecord.Boards[0].BaseAddress = 0;
    open();
    // Memory and registry differ on purpose here: the forced mode applies to the running program,
    // while the stored setting does not become 1.
    EXPECT_TRUE(ConfigRecord.RunNoBoards);
    EXPECT_NE(RegistryGetValue(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Config"),
                               QStringLiteral("RunNoBoards")),
              QStringLiteral("1"));
}

TEST_F(LifecycleTest, TimeWindowItemAndDeveloperMenu) {
    sys::setModuleFileNameOverride(QStringLiteral("c:\\prog\\vorlix.exe"));
    open();
    // The caption names what a click would do and not the present state: with the window off it
    // offers "Show", with it on "Remove".
    EXPECT_EQ(w->mnuHelpTimeWin->Caption(), QStringLiteral("Time Window (Show)"));
    EXPECT_FALSE(w->mnuDev->Visible());
    EXPECT_FALSE(w->mnuDev->Enabled());
    ConfigRecord.TimeWindowOn = true;
    // The developer menu depends on where and under what name the program runs, so the change
    // takes effect with the next refresh and needs no new window.
    sys::setModuleFileNameOverride(QStringLiteral("z:\\work\\build\\vorlixd"));
    w->RefreshCaptionAndMenus();
    EXPECT_EQ(w->mnuHelpTimeWin->Caption(), QStringLiteral("Time Window (Remove)"));
    EXPECT_TRUE(w->mnuDev->Visible());
    EXPECT_TRUE(w->mnuDev->Enabled());
}

TEST_F(LifecycleTest, MenusCarryTheirDesignCaptions) {
    open();
    struct Item {
        const char* name;
        int index;
        const char* caption;
    };
    // An index of -1 asks for a single item, other values for a member of an item array. Captions
    // are compared exactly, with ampersands and runs of blanks. Array indexes start at 0, so index
    // 3 of the state items reads "Board 4".
    for (const Item& i :
         {Item{"mnuFile", -1, "&File"}, Item{"mnuFileSaveAs", -1, "Save &As..."},
          Item{"mnuFileExit", -1, "E&xit"}, Item{"mnuMRUFiles", 2, "MRU2"},
          Item{"mnuStateMan_B2_StepAll", -1, "Step Thru  All"},
          Item{"mnuStateMan_B1_StepAll", -1, "Step Thru All"}, Item{"mnuStateMan_B3_On", 7, "On 7"},
          Item{"mnuStateDisplayState", 3, "Board 4 State (Not Set)"},
          Item{"mnuDevStepErrorMsgBox", -1, "Step Error     MsgBox          (15)"},
          Item{"mnuToolRunOnBootNever", -1, "Never"}}) {
        const MenuItem* m = w->Menu(QString::fromLatin1(i.name), i.index);
        // Stops at an unknown name before the pointer is used.
        ASSERT_NE(m, nullptr) << i.name;
        EXPECT_EQ(m->Caption(), QString::fromLatin1(i.caption)) << i.name;
    }
    EXPECT_FALSE(w->mnuEdit->Visible());
    EXPECT_FALSE(w->mnuMRUFiles[0]->Visible());
}

// ---- the close path --------------------------------------------------------------------------

struct CloseCase {
    const char* label;
    bool changed;
    int answer;               // 0: no box expected
    const char* fileName;     // DataFileName before the close
    const char* saveAsAnswer; // nullptr: the Save As dialog is cancelled (when it is shown)
    bool closes;
    const char* writtenFile; // file in drive C that must exist afterwards, or nullptr
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.label;
}

class ClosePathTest : public LifecycleTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosePathTest, SavePromptDecidesTheClose) {
    const CloseCase c = GetParam();
    // The folder has to exist for the saving cases and is then searched for stray files in the
    // others.
    QDir().mkpath(prefix.driveC(QStringLiteral("plans")));
    open();
    ConfigRecord.DataFilePath = QStringLiteral("c:\\plans\\");
    ConfigRecord.DataFileName = QString::fromLatin1(c.fileName);
    w->data.FlagScheduleChanged = c.changed;
    // An answer is queued only where a box is expected, so none is left over from a case that
    // closes without asking.
    if (c.answer) boxes.answer(c.answer);
    if (c.saveAsAnswer) dialogs.answerFile(QString::fromLatin1(c.saveAsAnswer));

    const bool closed = w->Unload(vbFormControlMenu);

    EXPECT_EQ(closed, c.closes);
    if (c.answer) {
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("Save File?"));
        EXPECT_EQ(boxes.last().title, QStringLiteral("Save?"));
        EXPECT_EQ(boxes.last().flags, vbYesNoCancel + vbDefaultButton2);
    } else {
        EXPECT_EQ(boxes.count(), 0u);
    }
    // A "Yes" saves straight to the known file. Only without a file name does it lead on to the
    // Save As dialog.
    const bool saveAsShown = c.answer == vbYes && QString::fromLatin1(c.fileName).isEmpty();
    ASSERT_EQ(dialogs.fileRequests.size(), saveAsShown ? 1u : 0u);
    if (saveAsShown) {
        const FileDialogRequest& r = dialogs.fileRequests[0];
        EXPECT_EQ(r.kind, FileDialogRequest::Save);
        EXPECT_EQ(r.title, QStringLiteral("Save Time-Schedule as"));
        EXPECT_EQ(r.filter, QStringLiteral("Run File (*.run)|*.run|Text File (*.txt)|*.txt"));
        EXPECT_EQ(r.initDir, QStringLiteral("c:\\plans\\"));
        EXPECT_EQ(r.flags, 2);
    }
    if (c.writtenFile) {
        EXPECT_TRUE(QFile::exists(prefix.driveC(QString::fromLatin1(c.writtenFile))));
    }
    // A close that is called off must leave the window as it was, including the tick that was
    // stopped for the question.
    if (!c.closes) {
        EXPECT_TRUE(w->IsLoaded());
        EXPECT_TRUE(w->tmrCheckTime->Enabled()) << "a cancelled close restarts the timer";
    } else {
        EXPECT_FALSE(w->IsLoaded());
    }
    // Nothing written when none was asked for.
    if (!c.writtenFile) {
        // Covers the cases that decline or cancel: not even an empty file may appear in the
        // folder.
        EXPECT_TRUE(QDir(prefix.driveC(QStringLiteral("plans"))).isEmpty());
    }
}

// Only Cancel in the save prompt keeps the window open. Cancelling the Save As dialog after "Yes"
// still closes it and writes nothing, as the last case shows.
INSTANTIATE_TEST_SUITE_P(
    Answers, ClosePathTest,
    ::testing::Values(CloseCase{"Unchanged", false, 0, "week.run", nullptr, true, nullptr},
                      CloseCase{"Cancel", true, vbCancel, "week.run", nullptr, false, nullptr},
                      CloseCase{"No", true, vbNo, "week.run", nullptr, true, nullptr},
                      CloseCase{"YesNamed", true, vbYes, "week.run", nullptr, true, "plans/week.run"},
                      CloseCase{"YesSaveAs", true, vbYes, "", "c:\\plans\\new.run", true, "plans/new.run"},
                      CloseCase{"YesSaveAsCancelled", true, vbYes, "", nullptr, true, nullptr}),
    [](const auto& i) { return std::string(i.param.label); });

TEST_F(LifecycleTest, SaveAsSplitsTheChosenNameAndStoresIt) {
    // Logging is on so that the save also leaves a line in the log, which is read back at the end.
    ConfigRecord.LoggingOnOff = true;
    ConfigRecord.LogFilePath = QStringLiteral("c:\\");
    QDir().mkpath(prefix.driveC(QStringLiteral("plans")));
    open();
    w->data.FlagScheduleChanged = true;
    dialogs.answerFile(QStringLiteral("C:\\plans\\week.run"));
    EXPECT_TRUE(w->SaveRunFileAs());
    // The name is split after the last backslash, so the folder keeps its backslash and the
    // caption can join the two parts directly. The drive letter keeps the case in which it was
    // chosen.
    EXPECT_EQ(ConfigRecord.DataFilePath, QStringLiteral("C:\\plans\\"));
    EXPECT_EQ(ConfigRecord.DataFileName, QStringLiteral("week.run"));
    EXPECT_FALSE(w->data.FlagScheduleChanged);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("C:\\plans\\week.run"));
    EXPECT_TRUE(w->mnuFileSave->Enabled());
    // The new name reaches the registry with the save itself and does not wait for the program to
    // end.
    EXPECT_EQ(RegistryGetValue(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Config"),
                               QStringLiteral("DataFileName")),
              QStringLiteral("week.run"));
    const QString logText = prefix.readFile(winpath::toHost(LogFileNameGet()));
    // The log line puts a backslash of its own between folder and name. The folder already ends in
    // one, so two appear in a row.
    EXPECT_TRUE(logText.contains(QStringLiteral(" Save C:\\plans\\\\week.run"))) << logText.toStdString();
}

TEST_F(LifecycleTest, FailedSaveKeepsTheWindowOpenAndTheScheduleChanged) {
    open();
    // The folder is missing, so the write fails after the user has said "Yes". Unlike a cancelled
    // Save As, this failure calls off the close and the changes stay marked as unsaved.
    ConfigRecord.DataFilePath = QStringLiteral("c:\\no such folder\\");
    ConfigRecord.DataFileName = QStringLiteral("week.run");
    w->data.FlagScheduleChanged = true;
    boxes.answer(vbYes);
    EXPECT_FALSE(w->Unload(vbFormControlMenu));
    EXPECT_TRUE(w->IsLoaded());
    EXPECT_TRUE(w->data.FlagScheduleChanged);
    QCoreApplication::processEvents(); // the writer's message comes once the tick runs again
    // One box is the save prompt and at least one more comes from the writer. The count is a lower
    // bound, so further messages do not break the test.
    EXPECT_GE(boxes.count(), 2u) << "the writer told why";

    // Save As into a folder that does not exist either: still changed, still asked at close.
    dialogs.answerFile(QStringLiteral("c:\\no such folder\\x.run"));
    EXPECT_FALSE(w->SaveRunFileAs());
    EXPECT_TRUE(w->data.FlagScheduleChanged);
}

// ---- Unload ---------------------------------------------------------------------------------

TEST_F(LifecycleTest, UnloadDeletesTheRestartFileSwitchesOffAndEndsTheProgram) {
    ConfigRecord.Boards[0].ResetOnExit = 1;
    open();
    // The fixture's clock stands at 08:00, inside this pair, so one tick switches relay index 0 on
    // and the latch reads 0x01.
    w->data.StartTime[0] = QStringLiteral("07:00");
    w->data.EndTime[0] = QStringLiteral("09:00");
    tick();
    // Written directly, so that there is a restart file to delete. One left behind would make the
    // next start look like one after a crash.
    RestartFileWrite(w->data);
    ASSERT_TRUE(restartFileExists());
    ASSERT_EQ(bus.latch(TestBase), 0x01);
    ConfigRecord.TimeWindowOn = true;
    frmTime::Get(w).Show(vbModeless, w);
    // A form the main window knows nothing about, to show that Unload closes every loaded form and
    // not just its own.
    auto* other = new Form(QStringLiteral("frmOther"));
    other->LoadForm();
    // The guarded pointer turns null if the form is deleted, so the later check can accept both a
    // deleted and a merely unloaded form.
    QPointer<Form> otherAlive(other);

    ASSERT_TRUE(w->Unload(vbFormCode));
    EXPECT_FALSE(restartFileExists());
    EXPECT_EQ(bus.latch(TestBase), 0x00);
    EXPECT_EQ(frmTime::Instance(), nullptr);
    EXPECT_TRUE(!otherAlive || !otherAlive->IsLoaded());
    EXPECT_TRUE(Form::Forms().empty());
    EXPECT_FALSE(w->tmrCheckTime->Enabled()) << "the timer is not restarted";
    // The end of the program is put off to the event loop, so Unload can return to its caller
    // first. It takes one round of events to arrive.
    EXPECT_EQ(programEnds, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(programEnds, 1);
}

TEST_F(LifecycleTest, UnloadLeavesRelaysAloneWithoutResetOnExit) {
    ConfigRecord.Boards[0].ResetOnExit = 0;
    open();
    w->data.StartTime[0] = QStringLiteral("07:00");
    w->data.EndTime[0] = QStringLiteral("09:00");
    tick();
    ASSERT_TRUE(w->Unload(vbFormCode));
    // The relay stays on after the program has gone, because switching off at exit is a setting of
    // the board.
    EXPECT_EQ(bus.latch(TestBase), 0x01);
}

TEST_F(LifecycleTest, UnloadInEmulationSwitchesTheEmulatedRelaysOff) {
    ConfigRecord.RunNoBoards = true;
    open();
    w->data.StartTime[6] = QStringLiteral("07:00");
    w->data.EndTime[6] = QStringLiteral("09:00");
    tick();
    // Index 6 is the first pair of relay index 1, so its bit is 1 << 1 = 0x02.
    ASSERT_EQ(w->data.EmulatedOutputs[0], 0x02);
    ASSERT_TRUE(w->Unload(vbFormCode));
    EXPECT_EQ(w->data.EmulatedOutputs[0], 0x00);
    // The log covers the whole run from the start to Unload, so emulation touches no port at any
    // stage.
    EXPECT_TRUE(bus.log().empty());
}

// The flag and the outcome are listed separately because a window that is still minimized keeps
// its flag and yet is not stored.
struct PositionCase {
    const char* label;
    int action; // 0 nothing, 1 resize, 2 maximize, 3 minimize and restore, 4 minimize only
    bool flag;  // FlagSavePosition at exit
    bool saved; // the store also skips a minimized window
};

void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << c.label;
}

class PositionSaveTest : public LifecycleTest, public ::testing::WithParamInterface<PositionCase> {};

// The flag is set once the window is open and cleared by a later resize. Maximizing and restoring
// count as resizes too, minimizing alone does not.
TEST_P(PositionSaveTest, PositionIsSavedOnlyWhenNoResizeFollowedTheFirst) {
    const PositionCase c = GetParam();
    open();
    EXPECT_TRUE(w->FlagSavePosition);
    switch (c.action) {
    case 1:
        w->resize(w->width() + 40, w->height() + 30);
        break;
    case 2:
        w->setWindowStateVb(vbMaximized);
        break;
    case 3:
        w->setWindowStateVb(vbMinimized);
        w->setWindowStateVb(vbNormal);
        break;
    case 4:
        w->setWindowStateVb(vbMinimized);
        break;
    default:
        break;
    }
    // Resize events may still be waiting in the queue, so they are delivered before the flag is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->FlagSavePosition, c.flag);
    ASSERT_TRUE(w->Unload(vbFormCode));
    const QString stored = StoredPosition(QStringLiteral("frmRelay"));
    // There are two markers for a missing entry, and both have to be ruled out before the text can
    // be taken for a position.
    const bool found = stored != REGKEYNOTFOUND && stored != VALUENAMENOTFOUND;
    EXPECT_EQ(found, c.saved) << stored.toStdString();
    if (found) {
        // All four numbers are stored, left, top, width and height, even though the main window
        // uses only the first two when it loads.
        EXPECT_EQ(stored.split(QLatin1Char(',')).size(), 4) << stored.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Resizes, PositionSaveTest,
                         ::testing::Values(PositionCase{"Untouched", 0, true, true},
                                           PositionCase{"Resized", 1, false, false},
                                           PositionCase{"Maximized", 2, false, false},
                                           PositionCase{"MinimizedAndRestored", 3, false, false},
                                           PositionCase{"MinimizedOnly", 4, true, false}),
                         [](const auto& i) { return std::string(i.param.label); });

} // namespace
} // namespace vx::test
