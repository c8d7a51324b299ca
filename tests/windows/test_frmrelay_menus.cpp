// SPDX-License-Identifier: MIT
// The main window's menus: New, Open, Save and Save As with the save prompt, printing, the Tool
// commands, the States/Inputs switches, the Help windows, and the developer menu.
#include "tests/support/frmrelay_fixture.h"

#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "platform/printing.h"
#include "platform/vberror.h"
#include "platform/winpath.h"
#include "scheduler/dailylog.h"
#include "scheduler/runfile.h"
#include "tests/support/confighome.h"
#include "tests/support/doubles/pdfprinter.h"
#include "tests/support/stderrcapture.h"
#include "tests/support/unattended.h"
#include "windows/frmTime.h"
#include "windows/modStartup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace vx::test {
namespace {

using A = vorlixio::PortAccess;

// Drives the relay window through its menu items, either by triggering the item's action or by
// calling its click handler, and checks what the command leaves behind. The doubles set the scene:
// boxes and dialogs hold the answers a command will get and record what it asked, while bus stands
// for the relay port. A test queues answers first, then opens the window, runs the command and
// compares screen, ConfigRecord, registry, run files, log and port latch. Many tests also check
// tmrCheckTime, because commands stop the tick while they work and must leave it running. Tests
// with a case table reuse one window, so each round clears the recorders and restores the state it
// depends on.
class MenusTest : public RelayWindowTest {
protected:
    void SetUp() override {
        RelayWindowTest::SetUp();
        // The help and about windows write their documents to temporary files.
        previousTmp = qgetenv("TMPDIR");
        // The old value is saved just before, so TearDown can put it back for tests that run later
        // in the same process.
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        ConfigRecord.LogFilePath = QStringLiteral("c:\\");
    }
    void TearDown() override {
        // The clock window is owned by the main window, so it is unloaded while its owner still
        // exists, before the base class takes the fixture apart.
        frmTime::UnloadInstance();
        // A test may install an opener that writes to its own local vector. That vector is gone by
        // now, so the opener is dropped before another test could call it.
        setConfigWindowOpener({});
        RelayWindowTest::TearDown();
        qputenv("TMPDIR", previousTmp);
    }

    // A stored setting, or "" when there is none.
    QString configValue(const QString& name) const {
        // The registry reader reports a missing key and a missing value by two different marker
        // texts, and both become an empty string here. A stored empty value therefore looks the
        // same as no value.
        const QString v = RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, name);
        return v == REGKEYNOTFOUND || v == VALUENAMENOTFOUND ? QString() : v;
    }
    bool restartFileExists() const {
        return QFile::exists(winpath::toHost(RestartFileFolder + RestartFileName));
    }
    QString hostPath(const QString& windowsPath) const { return winpath::toHost(windowsPath); }
    // Asks for the log's name on each call and reads the file afresh, so the text includes lines
    // written since the last call.
    QString logText() const { return prefix.readFile(hostPath(LogFileNameGet())); }

    // A run file in c:\plans with relay 3 named, scheduled and counted.
    void writePlan(const QString& name) {
        // The writer does not create folders: saving to a missing one fails, as the save tests
        // below rely on. So the folder has to exist before RunFileWrite.
        QDir().mkpath(prefix.driveC(QStringLiteral("plans")));
        RelayData d;
        d.ScheduleRecords[3].DisplayName = QStringLiteral("Pump");
        d.ScheduleRecords[3].DaysOfWeek = QStringLiteral("All Days");
        // A count that is not zero lets a test see whether loading the file takes the counts over
        // or drops them.
        d.ScheduleRecords[3].InputCount = 17;
        // The time arrays run through the relays in one sequence with six slots each, so relay 3
        // begins at 3 * 6 = 18. Indexes count from 0 while the default names count from 1, which
        // is why relay 3 is called "Relay 4" when unnamed.
        d.StartTime[18] = QStringLiteral("07:00");
        d.EndTime[18] = QStringLiteral("09:00");
        // An ASSERT inside a helper leaves only the helper. If the write fails, the test is marked
        // as failed but its remaining lines still run.
        ASSERT_TRUE(RunFileWrite(d, QStringLiteral("c:\\plans\\"), name));
    }

    // Marks the schedule as edited and names it, so a test sees what a command keeps.
    void editSchedule() {
        // The name goes into both the record and its text box, since tests compare the two
        // separately to see that neither was reset.
        rec(0).DisplayName = QStringLiteral("Edited");
        w->txtDisplayName[0]->setText(QStringLiteral("Edited"));
        ConfigRecord.DataFilePath = QStringLiteral("c:\\plans\\");
        ConfigRecord.DataFileName = QStringLiteral("old.run");
        // This flag is what makes New, Open and closing show the save prompt. The fields are set
        // directly, so the test raises it by hand.
        w->data.FlagScheduleChanged = true;
    }

    // Lives as long as the fixture and removes its folder when destroyed, which happens after
    // TearDown has pointed TMPDIR elsewhere.
    QTemporaryDir tmp;
    QByteArray previousTmp;
    // Run-on-boot registrations are mirrored as autostart entries: keep them in the prefix.
    ScratchConfigHome configHome{prefix};
};

// ---- File: dialogs and the save prompt -----------------------------------------------------

TEST_F(MenusTest, OpenAndSaveAsAskWithTheirTitlesFiltersAndFlagsAndCancelChangesNothing) {
    // One row per dialog: how to trigger it and the exact request it must make. Both rows share
    // the checks that a cancelled dialog leaves name, schedule and registry as they were.
    struct Case {
        const char* item;
        std::function<void(frmRelay&)> click;
        FileDialogRequest::Kind kind;
        const char* title;
        const char* filter;
        std::int32_t flags;
    };
    const Case cases[] = {
        {"Open", [](frmRelay& f) { f.mnuFileOpen->action()->trigger(); }, FileDialogRequest::Open,
         "Select Time-Schedule", "Run File (*.run)|*.run", 0x81000},
        {"Save As", [](frmRelay& f) { f.mnuFileSaveAs->action()->trigger(); }, FileDialogRequest::Save,
         "Save Time-Schedule as", "Run File (*.run)|*.run|Text File (*.txt)|*.txt", 2},
    };
    open();
    // A folder and a name are set so that the request can be seen to offer them as its starting
    // point.
    ConfigRecord.DataFilePath = QStringLiteral("c:\\plans\\");
    ConfigRecord.DataFileName = QStringLiteral("old.run");
    rec(0).DisplayName = QStringLiteral("Kept");
    for (const auto& c : cases) {
        // Without this the second round would find two requests and fail the size check.
        dialogs.fileRequests.clear();
        // No file answer has been queued, so the dialog comes back as cancelled.
        c.click(*w);
        ASSERT_EQ(dialogs.fileRequests.size(), 1u) << c.item;
        // Refers into the recorder's list, so it may be used only until the next round clears that
        // list.
        const FileDialogRequest& r = dialogs.fileRequests[0];
        EXPECT_EQ(r.kind, c.kind) << c.item;
        EXPECT_EQ(r.title, QString::fromLatin1(c.title)) << c.item;
        EXPECT_EQ(r.filter, QString::fromLatin1(c.filter)) << c.item;
        EXPECT_EQ(r.flags, c.flags) << c.item;
        EXPECT_EQ(r.initDir, QStringLiteral("c:\\plans\\")) << c.item;
        EXPECT_EQ(r.fileName, QStringLiteral("old.run")) << c.item;
        EXPECT_EQ(ConfigRecord.DataFileName, QStringLiteral("old.run")) << c.item;
        EXPECT_EQ(rec(0).DisplayName, QStringLiteral("Kept")) << c.item;
        // The name in ConfigRecord was set by hand and never stored. An empty registry value here
        // shows that the cancelled command did not store it either.
        EXPECT_TRUE(configValue(QStringLiteral("DataFileName")).isEmpty()) << c.item;
        EXPECT_TRUE(w->tmrCheckTime->Enabled()) << c.item;
    }
    EXPECT_EQ(boxes.count(), 0u);
}

// Both commands ask before they touch anything, so Cancel must stop them with no file dialog shown
// and no field reset. The test calls the handlers directly and repeats the same checks for each.
TEST_F(MenusTest, CancelInTheSavePromptOfNewOrOpenKeepsScheduleNameAndFlags) {
    struct Case {
        const char* item;
        std::function<void(frmRelay&)> click;
    };
    const Case cases[] = {
        {"New", [](frmRelay& f) { f.mnuFileNew_Click(); }},
        {"Open", [](frmRelay& f) { f.frmRelay_mnuFileOpen_Click(); }},
    };
    open();
    for (const auto& c : cases) {
        editSchedule();
        // New clears this flag once it starts a schedule. Finding it still set afterwards shows
        // that the command stopped at the prompt.
        w->data.FlagRestarted = true;
        boxes.clear();
        dialogs.fileRequests.clear();
        bool timerOffDuringPrompt = false;
        // The timer can only be caught stopped while the prompt is up, because the command starts
        // it again before returning. So its state is sampled from inside the message box callback.
        boxes.onShow([&](const MsgBoxRequest&) { timerOffDuringPrompt = !w->tmrCheckTime->Enabled(); });
        boxes.answer(vbCancel);
        c.click(*w);
        ASSERT_EQ(boxes.count(), 1u) << c.item;
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("Save File?")) << c.item;
        EXPECT_EQ(boxes.last().title, QStringLiteral("Save?")) << c.item;
        // The second of the three buttons, No, is the default, so pressing Enter by reflex does
        // not overwrite a file.
        EXPECT_EQ(boxes.last().flags, vbYesNoCancel + vbDefaultButton2) << c.item;
        EXPECT_TRUE(timerOffDuringPrompt) << c.item;
        EXPECT_TRUE(dialogs.fileRequests.empty()) << c.item;
        EXPECT_EQ(rec(0).DisplayName, QStringLiteral("Edited")) << c.item;
        EXPECT_EQ(w->txtDisplayName[0]->Text(), QStringLiteral("Edited")) << c.item;
        EXPECT_EQ(ConfigRecord.DataFileName, QStringLiteral("old.run")) << c.item;
        EXPECT_TRUE(w->data.FlagScheduleChanged) << c.item;
        EXPECT_TRUE(w->data.FlagRestarted) << c.item;
        EXPECT_TRUE(w->tmrCheckTime->Enabled()) << c.item;
    }
    // The callback writes to a variable of the loop body that no longer exists, so it is removed
    // before another box can call it.
    boxes.onShow({});
}

// The save prompt says vbCancel when the schedule must stay as it is: Cancel, or Yes with a
// file that could not be written.
TEST_F(MenusTest, TheSavePromptSaysCancelWhenTheScheduleStays) {
    // The result is either vbCancel, on which the calling command must stop, or 0, on which it
    // goes on. 0 covers both a refused save and a successful one.
    struct Case {
        const char* what;
        int answer;
        const char* folder;
        std::int16_t result;
    };
    const Case cases[] = {
        {"Cancel", vbCancel, "c:\\plans\\", vbCancel},
        {"No", vbNo, "c:\\plans\\", 0},
        {"Yes, written", vbYes, "c:\\plans\\", 0},
        {"Yes, folder missing", vbYes, "c:\\missing\\", vbCancel},
    };
    // Only c:\plans is created. The folder of the last case stays missing, which is what makes its
    // write fail.
    QDir().mkpath(prefix.driveC(QStringLiteral("plans")));
    open();
    for (const auto& c : cases) {
        boxes.clear();
        boxes.answer(c.answer);
        EXPECT_EQ(w->frmRelay_FormAskFileSaveCancel(QString::fromLatin1(c.folder), QStringLiteral("old.run")),
                  c.result)
            << c.what;
        // Only the first box is compared and no exact count is asked for, because a failed write
        // may add a message of its own after the prompt.
        ASSERT_FALSE(boxes.shown().empty()) << c.what;
        EXPECT_EQ(boxes.shown().front().prompt, QStringLiteral("Save File?")) << c.what;
    }
}

// Closing stops the tick; only a close cancelled in the save prompt starts it again, since
// otherwise the window is going.
TEST_F(MenusTest, ClosingLeavesTheTickStoppedUnlessCancelledInTheSavePrompt) {
    // Calls the unload query by itself and never lets the window go, so one window can serve the
    // three outcomes.
    struct Case {
        const char* what;
        bool edited;
        int answer; // the save prompt's button; 0 when no prompt is expected
        bool cancelled;
        bool tickRuns;
    };
    const Case cases[] = {
        {"unchanged schedule", false, 0, false, false},
        {"edited, No", true, vbNo, false, false},
        {"edited, Cancel", true, vbCancel, true, true},
    };
    open();
    for (const auto& c : cases) {
        boxes.clear();
        // editSchedule() in an earlier round leaves the flag set, and a schedule that still counts
        // as changed would bring up a prompt where none is expected.
        w->data.FlagScheduleChanged = false;
        if (c.edited) editSchedule();
        if (c.answer) boxes.answer(c.answer);
        // A round that ends with the window free to close leaves the timer stopped. It is started
        // again so that each case begins from a running tick.
        w->tmrCheckTime->setEnabled(true);
        bool cancel = false;
        // The first argument is passed by reference and carries the answer back: true keeps the
        // window open.
        w->Form_QueryUnload(cancel, vbFormControlMenu);
        EXPECT_EQ(boxes.count(), c.answer ? 1u : 0u) << c.what;
        EXPECT_EQ(cancel, c.cancelled) << c.what;
        EXPECT_EQ(w->tmrCheckTime->Enabled(), c.tickRuns) << c.what;
    }
    // The cancelled case leaves the schedule marked as changed. Clearing the mark lets the window
    // be closed later without a prompt.
    w->data.FlagScheduleChanged = false;
}

// With no file name, Yes leads to the Save As dialog. Cancelling that dialog counts as leave to go
// on, unlike Cancel in the prompt itself or a write that fails, so the edited schedule is given
// up.
TEST_F(MenusTest, YesForAnUnnamedScheduleOffersSaveAsAndItsCancelLetsTheCommandGoOn) {
    open();
    // New: Save As is cancelled, the new schedule comes all the same.
    rec(0).DisplayName = QStringLiteral("Edited");
    // No name has been set in this test, so saving has nowhere to write and must ask for one.
    w->data.FlagScheduleChanged = true;
    boxes.answer(vbYes);
    w->mnuFileNew_Click();
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].kind, FileDialogRequest::Save);
    // The name typed above is gone although Save As was cancelled, which shows that New went
    // ahead.
    EXPECT_NE(rec(0).DisplayName, QStringLiteral("Edited"));
    EXPECT_FALSE(w->data.FlagScheduleChanged);

    // Open: Save As is cancelled, then the Open dialog is shown.
    dialogs.fileRequests.clear();
    w->data.FlagScheduleChanged = true;
    boxes.answer(vbYes);
    w->frmRelay_mnuFileOpen_Click();
    // Two requests in this order show that the command passed through the save step and then
    // carried on to its own dialog.
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(dialogs.fileRequests[0].kind, FileDialogRequest::Save);
    EXPECT_EQ(dialogs.fileRequests[1].kind, FileDialogRequest::Open);
    EXPECT_TRUE(w->tmrCheckTime->Enabled());
}

// Starts from a loaded, named schedule with every flag raised, so that each value New has to reset
// differs from its target beforehand.
TEST_F(MenusTest, NewStartsAnEmptyUnnamedScheduleAndRewritesTheRestartFile) {
    writePlan(QStringLiteral("week.run"));
    open();
    // Reads the file straight into the window's data instead of using File > Open, so this test
    // does not depend on that command. Screen and ConfigRecord then have to be brought into line
    // by hand.
    ASSERT_EQ(RunFileRead(w->data, QStringLiteral("c:\\plans\\"), QStringLiteral("week.run"), true),
              RunFileOk);
    w->ShowScheduleOnScreen();
    ConfigRecord.DataFilePath = QStringLiteral("c:\\plans\\");
    ConfigRecord.DataFileName = QStringLiteral("week.run");
    w->data.FlagRestarted = true;
    w->data.FlagRestartDisabled = true;
    w->data.FlagScheduleChanged = true;
    // No means that week.run is not written and New goes on at once.
    boxes.answer(vbNo);

    w->mnuFileNew->action()->trigger();
    EXPECT_EQ(boxes.count(), 1u) << "only the save prompt";
    // Index 3 shows the default name "Relay 4", since names count from 1.
    EXPECT_EQ(w->txtDisplayName[3]->Text(), QStringLiteral("Relay 4"));
    EXPECT_TRUE(w->txtStartTime[18]->Text().isEmpty());
    EXPECT_TRUE(ConfigRecord.DataFileName.isEmpty());
    EXPECT_EQ(ConfigRecord.DataFilePath, QStringLiteral("c:\\plans\\"))
        << "the folder stays for the next dialog";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("New"));
    EXPECT_FALSE(w->mnuFileSave->Enabled());
    EXPECT_FALSE(w->data.FlagRestarted);
    EXPECT_FALSE(w->data.FlagRestartDisabled);
    EXPECT_FALSE(w->data.FlagScheduleChanged);
    EXPECT_TRUE(w->tmrCheckTime->Enabled());
    // The restart file holds the new, empty schedule.
    ASSERT_TRUE(restartFileExists());
    // Read into a fresh record set, so that what is compared comes from the file and not from the
    // window's memory.
    RelayData back;
    EXPECT_EQ(RunFileRead(back, RestartFileFolder, RestartFileName, true), RunFileOk);
    EXPECT_EQ(back.ScheduleRecords[3].DisplayName, QStringLiteral("Relay 4"));
    EXPECT_TRUE(back.StartTime[18].isEmpty() || back.StartTime[18] == QStringLiteral(" "));
}

TEST_F(MenusTest, OpenSplitsTheChosenNameStoresItLoadsAndLogsWithTwoBackslashes) {
    ConfigRecord.LoggingOnOff = true;
    writePlan(QStringLiteral("week.run"));
    open();
    // The window holds a count for relay 5 and the file holds 17 for relay 3. Both must read 0
    // after Open, so neither the old counts nor those of the file survive.
    rec(5).InputCount = 4;
    dialogs.answerFile(QStringLiteral("C:\\plans\\week.run"));
    w->mnuFileOpen->action()->trigger();

    // The folder keeps the capital C of the chosen name. The plan was written through c:\plans\,
    // so both spellings lead to the same file.
    EXPECT_EQ(ConfigRecord.DataFilePath, QStringLiteral("C:\\plans\\"));
    EXPECT_EQ(ConfigRecord.DataFileName, QStringLiteral("week.run"));
    EXPECT_EQ(configValue(QStringLiteral("DataFilePath")), QStringLiteral("C:\\plans\\"));
    EXPECT_EQ(configValue(QStringLiteral("DataFileName")), QStringLiteral("week.run"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("C:\\plans\\week.run"));
    EXPECT_TRUE(w->mnuFileSave->Enabled());
    EXPECT_EQ(w->txtDisplayName[3]->Text(), QStringLiteral("Pump"));
    EXPECT_EQ(w->txtStartTime[18]->Text(), QStringLiteral("07:00"));
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(rec(r).InputCount, 0) << "the counts of the file are discarded, relay " << r;
    EXPECT_TRUE(logText().contains(QStringLiteral(" Open C:\\plans\\\\week.run\r\n")))
        << logText().toStdString();
    EXPECT_FALSE(w->data.FlagScheduleChanged);
    EXPECT_TRUE(w->tmrCheckTime->Enabled());
    EXPECT_EQ(boxes.count(), 0u);
    // The restart file now holds the opened schedule.
    RelayData back;
    // Open writes the restart copy itself, so a restart after this point would bring back the
    // opened schedule and not the earlier one.
    ASSERT_EQ(RunFileRead(back, RestartFileFolder, RestartFileName, true), RunFileOk);
    EXPECT_EQ(back.ScheduleRecords[3].DisplayName, QStringLiteral("Pump"));
}

// A log line written in the middle of File > Open must not start the tick before Open is done:
// a tick while the icon message is up would switch the relays by the half-loaded schedule.
TEST_F(MenusTest, OpenKeepsTheTickStoppedUntilItEndsEvenAfterItsLogLine) {
    // Logging has to be on, because the log line written during Open is the very step that could
    // start the tick too early.
    ConfigRecord.LoggingOnOff = true;
    QDir().mkpath(prefix.driveC(QStringLiteral("plans")));
    RelayData plan;
    // No such icon file is created, so loading this plan brings up the message during which the
    // timer is sampled.
    plan.ScheduleRecords[2].IconPath = QStringLiteral("c:\\icons\\gone.ico");
    ASSERT_TRUE(RunFileWrite(plan, QStringLiteral("c:\\plans\\"), QStringLiteral("icons.run")));
    open();
    // Starts as true, the failing value, so the test cannot pass if the callback is never reached.
    bool tickRanDuringMessage = true;
    boxes.onShow([&](const MsgBoxRequest&) { tickRanDuringMessage = w->tmrCheckTime->Enabled(); });
    dialogs.answerFile(QStringLiteral("C:\\plans\\icons.run"));
    w->frmRelay_mnuFileOpen_Click();
    boxes.onShow({});
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("ReSelect Missing Icons")));
    EXPECT_TRUE(logText().contains(QStringLiteral(" Open C:\\plans\\\\icons.run")))
        << "the log line came first";
    EXPECT_FALSE(tickRanDuringMessage) << "the tick stays stopped while Open's message is up";
    EXPECT_TRUE(w->tmrCheckTime->Enabled()) << "and runs again once Open is done";
}

// New and Open end alike: the relays of a board reset on exit start from off, restarts are
// written again even after a failed restart write, and the restart file holds the schedule now
// shown.
TEST_F(MenusTest, NewAndOpenEndWithTheRelaysOffAndTheRestartFileWritten) {
    // The handlers are held as member pointers and the expected name of relay 3 tells the outcomes
    // apart: the default name after New, the name from the file after Open.
    struct Case {
        const char* item;
        void (frmRelay::*click)();
        const char* relay3;
    };
    const Case cases[] = {
        {"New", &frmRelay::mnuFileNew_Click, "Relay 4"},
        {"Open", &frmRelay::frmRelay_mnuFileOpen_Click, "Pump"},
    };
    // Set before open(), so the window comes up with a board whose relays are to be switched off.
    ConfigRecord.Boards[0].ResetOnExit = 1;
    writePlan(QStringLiteral("week.run"));
    open();
    for (const auto& c : cases) {
        // Puts all eight relays on, so a latch of 0x00 afterwards can only come from the command.
        bus.poke(TestBase, 0xFF);
        w->data.FlagRestartDisabled = true;
        // Removed in each round, so the file read back below must have been written by this
        // round's command.
        QFile::remove(winpath::toHost(RestartFileFolder + RestartFileName));
        // New asks for no file and leaves this answer unused. Both rounds queue the same name, so
        // a left-over answer does no harm to Open.
        dialogs.answerFile(QStringLiteral("C:\\plans\\week.run"));
        ((*w).*c.click)();
        EXPECT_EQ(bus.latch(TestBase), 0x00) << c.item;
        EXPECT_FALSE(w->data.FlagRestartDisabled) << c.item;
        EXPECT_FALSE(w->data.FlagScheduleChanged) << c.item;
        EXPECT_EQ(w->txtDisplayName[3]->Text(), QString::fromLatin1(c.relay3)) << c.item;
        RelayData back;
        ASSERT_EQ(RunFileRead(back, RestartFileFolder, RestartFileName, true), RunFileOk) << c.item;
        EXPECT_EQ(back.ScheduleRecords[3].DisplayName, QString::fromLatin1(c.relay3)) << c.item;
    }
    EXPECT_EQ(boxes.count(), 0u);
}

// The choice is stored before the file is read. When reading fails, the window falls back to an
// unnamed new schedule, while the registry keeps the folder and name that were picked.
TEST_F(MenusTest, OpenOfAFileThatDoesNotLoadLeavesANewScheduleButTheRegistryHoldsTheChoice) {
    QDir().mkpath(prefix.driveC(QStringLiteral("plans")));
    prefix.writeFile(prefix.driveC(QStringLiteral("plans/bad.run")), "not a schedule\r\n");
    open();
    editSchedule();
    boxes.answer(vbNo);
    dialogs.answerFile(QStringLiteral("C:\\plans\\bad.run"));
    w->frmRelay_mnuFileOpen_Click();

    // The reader may show more than one message, so the test asks for at least three boxes and
    // compares only the last.
    ASSERT_GE(boxes.count(), 3u) << "save prompt, the reader's own message, then ours";
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("New, error encountered loading selected Run-Schedule"));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Vorlix"));
    EXPECT_EQ(boxes.last().flags, vbOKOnly);
    EXPECT_TRUE(ConfigRecord.DataFileName.isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("New"));
    EXPECT_EQ(w->txtDisplayName[0]->Text(), QStringLiteral("Relay 1"));
    EXPECT_EQ(configValue(QStringLiteral("DataFilePath")), QStringLiteral("C:\\plans\\"));
    EXPECT_EQ(configValue(QStringLiteral("DataFileName")), QStringLiteral("bad.run"));
    EXPECT_FALSE(w->data.FlagScheduleChanged);
    EXPECT_TRUE(w->tmrCheckTime->Enabled());
    EXPECT_TRUE(restartFileExists());
}

// The write counterpart of Open: the same split into folder and name, the same two registry values
// and the same doubled backslash in the log. The changed flag is cleared once the file is written.
TEST_F(MenusTest, SaveAsSplitsStoresWritesAndLogs) {
    ConfigRecord.LoggingOnOff = true;
    QDir().mkpath(prefix.driveC(QStringLiteral("plans")));
    open();
    rec(3).DisplayName = QStringLiteral("Pump");
    w->data.FlagScheduleChanged = true;
    dialogs.answerFile(QStringLiteral("C:\\plans\\week.run"));
    w->mnuFileSaveAs_Click();

    EXPECT_EQ(ConfigRecord.DataFilePath, QStringLiteral("C:\\plans\\"));
    EXPECT_EQ(ConfigRecord.DataFileName, QStringLiteral("week.run"));
    EXPECT_EQ(configValue(QStringLiteral("DataFilePath")), QStringLiteral("C:\\plans\\"));
    EXPECT_EQ(configValue(QStringLiteral("DataFileName")), QStringLiteral("week.run"));
    // The file is read back through the lower-case path into a separate record set, so the check
    // covers what reached the disk.
    RelayData back;
    ASSERT_EQ(RunFileRead(back, QStringLiteral("c:\\plans\\"), QStringLiteral("week.run"), true), RunFileOk);
    EXPECT_EQ(back.ScheduleRecords[3].DisplayName, QStringLiteral("Pump"));
    EXPECT_TRUE(logText().contains(QStringLiteral(" Save C:\\plans\\\\week.run\r\n")))
        << logText().toStdString();
    EXPECT_FALSE(w->data.FlagScheduleChanged);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("C:\\plans\\week.run"));
}

// A schedule counts as named only when it has both a folder and a real name. An empty folder, an
// empty name or a name of one blank each lead to Save As, which is left unanswered here and so
// cancelled.
TEST_F(MenusTest, SaveWritesANamedScheduleAndOffersSaveAsForAnUnnamedOne) {
    struct Case {
        const char* path;
        const char* name;
        bool saveAs;
    };
    const Case cases[] = {
        {"c:\\plans\\", "week.run", false},
        {"c:\\plans\\", " ", true},
        {"c:\\plans\\", "", true},
        {"", "week.run", true},
    };
    ConfigRecord.LoggingOnOff = true;
    QDir().mkpath(prefix.driveC(QStringLiteral("plans")));
    open();
    for (const auto& c : cases) {
        // A file left by an earlier round would hide that the current one wrote nothing.
        QFile::remove(prefix.driveC(QStringLiteral("plans/week.run")));
        ConfigRecord.DataFilePath = QString::fromLatin1(c.path);
        ConfigRecord.DataFileName = QString::fromLatin1(c.name);
        w->data.FlagScheduleChanged = true;
        dialogs.fileRequests.clear();
        w->frmRelay_mnuFileSave_Click();
        EXPECT_EQ(dialogs.fileRequests.size(), c.saveAs ? 1u : 0u) << c.path << "|" << c.name;
        // The file appears exactly in the case that does not ask. In the others the cancelled
        // dialog leaves the disk untouched and, as the next check shows, the schedule still
        // changed.
        EXPECT_EQ(QFile::exists(prefix.driveC(QStringLiteral("plans/week.run"))), !c.saveAs)
            << c.path << "|" << c.name;
        EXPECT_EQ(w->data.FlagScheduleChanged, c.saveAs)
            << "Save As was cancelled: " << c.path << "|" << c.name;
    }
    EXPECT_TRUE(logText().contains(QStringLiteral(" Save c:\\plans\\\\week.run\r\n")));

    // A schedule that could not be written stays changed and is not logged as saved.
    ConfigRecord.DataFilePath = QStringLiteral("c:\\no such folder\\");
    w->data.FlagScheduleChanged = true;
    boxes.clear();
    w->frmRelay_mnuFileSave_Click();
    QCoreApplication::processEvents(); // the writer's message comes once the tick runs again
    EXPECT_GE(boxes.count(), 1u) << "the writer told why";
    EXPECT_TRUE(w->data.FlagScheduleChanged);
    EXPECT_FALSE(logText().contains(QStringLiteral("no such folder")));

    // After Save the close asks nothing.
    ConfigRecord.DataFilePath = QStringLiteral("c:\\plans\\");
    ConfigRecord.DataFileName = QStringLiteral("week.run");
    w->data.FlagScheduleChanged = true;
    // The name was put into ConfigRecord by hand and not by a command, so the test enables the
    // menu item itself before triggering it.
    w->mnuFileSave->action()->setEnabled(true);
    w->mnuFileSave->action()->trigger();
    boxes.clear();
    // Unload returns true when the window was allowed to close. The successful Save has cleared
    // the changed flag, so no prompt stands in the way.
    EXPECT_TRUE(w->Unload(vbFormCode));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(MenusTest, PrintWindowAndPrintScreenPrintOnePageEachAndKeepTheBitmap) {
    // Places the program file in the root of drive c, which is where the two bitmaps are looked
    // for below.
    sys::setModuleFileNameOverride(QStringLiteral("c:\\Vorlix.exe"));
    // Takes the place of a real printer for the length of the test and counts the jobs, so the
    // expected number grows from 1 to 2 across the two commands.
    PdfPrinterHost printer(prefix.path() + QStringLiteral("/out.pdf"), 12000);
    open();
    w->mnuFilePrintForm->action()->trigger();
    EXPECT_EQ(printer.jobs().size(), 1u);
    EXPECT_TRUE(QFile::exists(prefix.driveC(QStringLiteral("Vorlix_frmRelay_Window.BMP"))));
    EXPECT_TRUE(w->tmrCheckTime->Enabled());
    w->mnuFilePrintScreen->action()->trigger();
    EXPECT_EQ(printer.jobs().size(), 2u);
    EXPECT_TRUE(QFile::exists(prefix.driveC(QStringLiteral("Vorlix_frmRelay_Screen.BMP"))));
    EXPECT_TRUE(w->tmrCheckTime->Enabled());
}

TEST_F(MenusTest, EditSaysItIsNotCodedAndAnErrorShowsItsTextNumberAndSource) {
    open();
    w->frmRelay_mnuEdit_Click();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Edit has not been coded yet!"));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Function not available"));
    EXPECT_EQ(boxes.last().flags, vbOKOnly);

    try {
        // A real throw is needed: the handler takes no argument, so it can only learn about the
        // error while the exception is being handled. That is why it is called inside the catch
        // block.
        throw VbError(13, QStringLiteral("Type mismatch"), QStringLiteral("Relay"));
    } catch (...) {
        w->ErrorMsgbox_DefaultError();
    }
    // The text and the number each end in CR LF, and the source becomes the title instead of part
    // of the prompt.
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Type mismatch\r\n13\r\n"));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Relay"));
    EXPECT_EQ(boxes.last().flags, vbExclamation + vbOKOnly);
}

// ---- Tool ----------------------------------------------------------------------------------

TEST_F(MenusTest, LoggingAndEmulationToggleAndAreStoredAtOnce) {
    // Each row joins a menu item, its ConfigRecord flag and its registry value through member
    // pointers, so both switches go through the same loop.
    struct Case {
        const char* item;
        MenuItem* frmRelay::*menu;
        bool ConfigRecordType::*flag;
        const char* value;
        const char* onCaption;
        const char* offCaption;
    };
    const Case cases[] = {
        {"Logging", &frmRelay::mnuToolLogging, &ConfigRecordType::LoggingOnOff, "LoggingOnOff",
         "Logging (On)", "Logging (Off)"},
        {"Emulation", &frmRelay::mnuToolRunNoBoards, &ConfigRecordType::RunNoBoards, "RunNoBoards",
         "Emulation Mode (Currently Running in Emulation Mode)",
         "Emulation Mode (Currently Running with Boards)"},
    };
    open();
    for (const auto& c : cases) {
        MenuItem* item = (*w).*c.menu;
        // Two triggers per item: the first turns the option on and the second off again. This
        // order holds only because both options are off when the window opens.
        for (const bool expected : {true, false}) {
            item->action()->trigger();
            EXPECT_EQ(ConfigRecord.*c.flag, expected) << c.item;
            // The registry is read straight after the trigger, with no closing or saving in
            // between. The flag is kept there as "1" or "0".
            EXPECT_EQ(configValue(QString::fromLatin1(c.value)),
                      expected ? QStringLiteral("1") : QStringLiteral("0"))
                << c.item;
            EXPECT_EQ(item->Caption(), QString::fromLatin1(expected ? c.onCaption : c.offCaption)) << c.item;
            EXPECT_EQ(item->Checked(), expected) << c.item;
            EXPECT_TRUE(w->tmrCheckTime->Enabled()) << c.item;
        }
    }
}

TEST_F(MenusTest, EmulationOffWithoutAnyOutputPortStaysInEmulation) {
    // A base address of 0 stands for a board without an output port. It is set before open(), so
    // the window already comes up emulating.
    ConfigRecord.Boards[0].BaseAddress = 0;
    open();
    ASSERT_TRUE(ConfigRecord.RunNoBoards);
    w->mnuToolRunNoBoards_Click();
    // What the user chose and what the program does part ways here: the registry holds 0, while
    // the flag in memory stays true.
    EXPECT_EQ(configValue(QStringLiteral("RunNoBoards")), QStringLiteral("0")) << "the choice is stored";
    EXPECT_TRUE(ConfigRecord.RunNoBoards) << "but with no board the program keeps emulating";
    EXPECT_TRUE(w->mnuToolRunNoBoards->Checked());
}

// Entering emulation switches the relays off, but by then the switches go to the emulated relays.
// The real board keeps its latch of 0x81 and sees no write.
TEST_F(MenusTest, EmulationSwitchSwitchesTheRelaysOffOnTheWayIn) {
    open();
    bus.poke(TestBase, 0x81);
    w->mnuToolRunNoBoards_Click(); // into emulation: the emulated relays are switched off
    EXPECT_TRUE(bus.writes().empty()) << vorlixio::toString(bus.writes());
    EXPECT_EQ(bus.latch(TestBase), 0x81) << "the board is left alone";
}

// The port writes expected when the eight relays are switched one at a time, lowest bit first.
// Switching on gives 0x01, 0x03, 0x07 and so on up to 0xFF; switching off gives 0xFE, 0xFC, 0xF8
// and so on down to 0x00.
std::vector<A> ByteByByte(bool on) {
    std::vector<A> v;
    // The starting byte is the opposite of the target, so callers must bring the latch to that
    // same state before they compare.
    std::uint8_t b = on ? 0x00 : 0xFF;
    for (int r = 0; r < 8; ++r) {
        // The bit operations work on wider integers, so the result is cast back to a byte before
        // it is kept.
        b = on ? static_cast<std::uint8_t>(b | (1u << r)) : static_cast<std::uint8_t>(b & ~(1u << r));
        v.push_back({A::Out, TestBase, b});
    }
    return v;
}

TEST_F(MenusTest, SetAndResetAllRelaysSwitchEveryRelayThroughThePort) {
    // Six commands in two directions, each plain, with a delay or with a pause. The pause variants
    // are stepped as well, so they must pass the timing check and the message check.
    struct Case {
        const char* item;
        void (frmRelay::*click)();
        bool on;
        const char* pauseTitle; // nullptr: no pause message
        bool stepped;           // a step delay after each of the eight switches
    };
    const Case cases[] = {
        {"Set", &frmRelay::mnuToolSetRelays_Click, true, nullptr, false},
        {"Set (w/Delay)", &frmRelay::mnuToolSetRelaysDelay_Click, true, nullptr, true},
        {"Set (w/Pause)", &frmRelay::mnuToolSetRelaysPause_Click, true,
         "System is Paused (All board 1 Relays are ON)", true},
        {"Reset", &frmRelay::mnuToolResetRelays_Click, false, nullptr, false},
        {"Reset (w/Delay)", &frmRelay::mnuToolResetRelaysDelay_Click, false, nullptr, true},
        {"Reset (w/Pause)", &frmRelay::mnuToolResetRelaysPause_Click, false,
         "System is Paused (All board 1 Relays are OFF)", true},
    };
    // With the flag at 0 the Reset commands must still switch the relays off, and the flag must
    // read 0 again when they are done.
    ConfigRecord.Boards[0].ResetOnExit = 0;
    open();
    for (const auto& c : cases) {
        // Begins with every relay in the opposite state, so each of the eight switches changes the
        // byte and the write list matches ByteByByte().
        bus.poke(TestBase, c.on ? 0x00 : 0xFF);
        bus.clearLog();
        boxes.clear();
        // 0x55 is neither 0x00 nor 0xFF, so a callback that never ran cannot be taken for a
        // correct latch.
        std::uint8_t latchDuringPause = 0x55;
        bool timerOffDuringPause = false;
        boxes.onShow([&](const MsgBoxRequest&) {
            latchDuringPause = bus.latch(TestBase);
            timerOffDuringPause = !w->tmrCheckTime->Enabled();
        });
        QElapsedTimer took;
        took.start();
        ((*w).*c.click)();
        const qint64 ms = took.elapsed();
        // Removed at the end of each round, because the callback refers to variables that live
        // only inside the loop body.
        boxes.onShow({});
        EXPECT_EQ(bus.writes(), ByteByByte(c.on)) << c.item << ": " << vorlixio::toString(bus.writes());
        // Each step waits at least 20 ms; only a lower bound is safe on a loaded machine.
        if (c.stepped) {
            // Eight switches of at least 20 ms each give a lower bound of 160 ms.
            EXPECT_GE(ms, 8 * 20) << c.item << ": the switches are stepped";
        }
        // The delay is a mode held in ConfigRecord. Left on, it would slow down every later
        // switch, so it has to be back at 0 when the command ends.
        EXPECT_EQ(ConfigRecord.StepDelayMode, 0) << c.item;
        EXPECT_EQ(ConfigRecord.Boards[0].ResetOnExit, 0) << c.item << ": the board's own flag is back";
        if (c.pauseTitle) {
            ASSERT_EQ(boxes.count(), 1u) << c.item;
            EXPECT_EQ(boxes.last().prompt, QStringLiteral("When you are ready to Continue, press 'OK' "))
                << c.item;
            EXPECT_EQ(boxes.last().title, QString::fromLatin1(c.pauseTitle)) << c.item;
            EXPECT_EQ(boxes.last().flags, vbOKOnly) << c.item;
            EXPECT_EQ(latchDuringPause, c.on ? 0xFF : 0x00) << c.item;
            EXPECT_TRUE(timerOffDuringPause) << c.item;
            // The lights show the switched relays while the message is up.
            EXPECT_EQ(w->shpOnOffLight[7]->BackColor(), c.on ? cRelayON : cRelayOFF) << c.item;
        } else {
            EXPECT_EQ(boxes.count(), 0u) << c.item;
        }
        EXPECT_TRUE(w->tmrCheckTime->Enabled()) << c.item;
    }
}

// Relays 1 and 4 are counting and show 11 and 14; the other labels show the word "Counter".
// Afterwards the eight stored counts are 0, but only those two labels change to "0".
TEST_F(MenusTest, ResetAllCountersClearsTheCountsAndOnlyTheCountingLabels) {
    open();
    for (int r = 0; r < 8; ++r) {
        rec(r).InputCount = static_cast<std::int16_t>(10 + r);
        rec(r).CounterOn = r == 1 || r == 4;
        w->lblCounter[r]->setCaption(rec(r).CounterOn ? QString::number(10 + r) : QStringLiteral("Counter"));
    }
    // Deleted first, so that finding it afterwards shows that the command wrote a new one.
    QFile::remove(winpath::toHost(RestartFileFolder + RestartFileName));
    w->mnuToolZeroCounters->action()->trigger();
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(rec(r).InputCount, 0) << r;
        EXPECT_EQ(w->lblCounter[r]->Caption(),
                  rec(r).CounterOn ? QStringLiteral("0") : QStringLiteral("Counter"))
            << r;
    }
    EXPECT_TRUE(restartFileExists());
    // Clearing counts is not an edit of the schedule, so closing must not ask to save because of
    // it.
    EXPECT_FALSE(w->data.FlagScheduleChanged);
}

TEST_F(MenusTest, ForceTimeCheckRunsTheTickAtOnce) {
    open();
    // Slot 0 is the first slot of relay 0. The fixture's clock has to lie between these two times
    // for the check to switch that relay on.
    w->data.StartTime[0] = QStringLiteral("07:00");
    w->data.EndTime[0] = QStringLiteral("09:00");
    w->mnuToolForceCheckTime->action()->trigger();
    // Only bit 0 is set, so the forced check switched the scheduled relay and left the other seven
    // off.
    EXPECT_EQ(bus.latch(TestBase), 0x01);
    EXPECT_EQ(w->shpOnOffLight[0]->BackColor(), cRelayON);
    EXPECT_TRUE(w->tmrCheckTime->Enabled());
}

TEST_F(MenusTest, RemoveRestartFileDeletesItAndIsQuietWhenThereIsNone) {
    open();
    // Written here by hand, so the first trigger surely has a file to delete and the second surely
    // has none.
    ASSERT_TRUE(RunFileWrite(w->data, RestartFileFolder, RestartFileName));
    w->mnuToolRemoveRestartFile->action()->trigger();
    EXPECT_FALSE(restartFileExists());
    w->mnuToolRemoveRestartFile->action()->trigger();
    EXPECT_EQ(boxes.count(), 0u);
}

// The ports from 0x200 to 0x3FF are listed, which is 0x200 or 512 of them. The log must hold that
// many entries and the bus as many accesses, none of them a write, so each port is read once and
// no relay is switched.
TEST_F(MenusTest, ListAddressesAppendsThePortListingToTheLog) {
    open();
    // Address 0x2A0 is 672 in decimal. The value 0x05 has bits 0 and 2 set, which the listing
    // shows as positions 1 and 3 with dashes for the rest.
    bus.poke(0x2A0, 0x05);
    bus.clearLog();
    w->mnuToolListAddress_H200_H3FF->action()->trigger();
    const QString text = logText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("-------Begin H200-H279----------------------------\r\n")));
    EXPECT_EQ(text.count(QStringLiteral("Decimal: ")), 0x200);
    // A card that is not configured is found.
    EXPECT_TRUE(text.contains(QStringLiteral("Decimal: 672 Hex: 2A0 :1 - 3 - - - - -\r\n")));
    EXPECT_EQ(bus.log().size(), 0x200u);
    EXPECT_TRUE(bus.writes().empty());
    EXPECT_TRUE(w->tmrCheckTime->Enabled());
}

TEST_F(MenusTest, RunOnBootRegistersTheProgramOnceAlwaysOrNeverAndMarksTheLastChoice) {
    sys::setModuleFileNameOverride(QStringLiteral("C:\\Prog\\Vorlix.exe"));
    // The program must exist and be executable, or the command refuses to register it, as the
    // refusal test further down shows.
    prefix.writeFile(prefix.driveC(QStringLiteral("Prog/Vorlix.exe")), "#!/bin/sh\n");
    QFile::setPermissions(prefix.driveC(QStringLiteral("Prog/Vorlix.exe")),
                          QFile::ReadOwner | QFile::ExeOwner);
    open();
    EXPECT_FALSE(w->mnuToolRunOnBootOnce->Checked());
    EXPECT_FALSE(w->mnuToolRunOnBootAlways->Checked());
    EXPECT_FALSE(w->mnuToolRunOnBootNever->Checked());
    const QString base = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\");
    // Looks up the program's entry under one of the two boot keys and, like configValue(), turns
    // both "not found" markers into an empty string.
    const auto registered = [&](const char* key) {
        const QString v = RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, base + QString::fromLatin1(key),
                                           QStringLiteral("VorlixRunMe"));
        return v == REGKEYNOTFOUND || v == VALUENAMENOTFOUND ? QString() : v;
    };
    struct Case {
        MenuItem* frmRelay::*item;
        bool once, always, never;
    };
    // The order matters: each choice has to undo the one before it. Never removes the entry of
    // Always, and the final Always has to remove the one Once left in the other key.
    const Case cases[] = {
        {&frmRelay::mnuToolRunOnBootAlways, false, true, false},
        {&frmRelay::mnuToolRunOnBootNever, false, false, true},
        {&frmRelay::mnuToolRunOnBootOnce, true, false, false},
        {&frmRelay::mnuToolRunOnBootAlways, false, true, false},
    };
    for (const auto& c : cases) {
        MenuItem* item = (*w).*c.item;
        SCOPED_TRACE(item->Caption().toStdString());
        item->action()->trigger();
        EXPECT_EQ(w->mnuToolRunOnBootOnce->Checked(), c.once);
        EXPECT_EQ(w->mnuToolRunOnBootAlways->Checked(), c.always);
        EXPECT_EQ(w->mnuToolRunOnBootNever->Checked(), c.never);
        // At most one registration, in the key of the last choice.
        EXPECT_EQ(registered("Run").startsWith(QStringLiteral("C:\\Prog\\Vorlix.exe ")), c.always)
            << registered("Run").toStdString();
        EXPECT_EQ(registered("RunOnce").startsWith(QStringLiteral("C:\\Prog\\Vorlix.exe ")), c.once)
            << registered("RunOnce").toStdString();
        EXPECT_EQ(registered("Run").isEmpty(), !c.always);
        EXPECT_EQ(registered("RunOnce").isEmpty(), !c.once);
        EXPECT_TRUE(w->tmrCheckTime->Enabled());
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(MenusTest, RunOnBootRefusesAProgramTheSessionCouldNotStartAndWritesNothing) {
    const QString base = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\");
    // Two reasons to refuse: no file at the program's path, and a file that does exist but whose
    // path contains a percent sign. Each message must name its own reason.
    struct Case {
        const char* name;
        const char* module;
        bool install;
        const char* reason;
    } cases[] = {
        {"NoProgramFile", "C:\\Prog\\vorlix", false, "there is no program file at C:\\Prog\\vorlix"},
        {"PercentInFolder", "C:\\100%\\vorlix", true, "the character %"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round and kept until its end, so both menu items are tried with the
        // same program path.
        test::ProgramFileAt program(QString::fromLatin1(c.module));
        // The file is created with execute permission only for the second case, so the percent
        // sign is the one thing left to object to.
        if (c.install) {
            const QString host = winpath::toHost(QString::fromLatin1(c.module));
            QDir().mkpath(QFileInfo(host).absolutePath());
            prefix.writeFile(host, "#!/bin/sh\n");
            QFile::setPermissions(host, QFile::ReadOwner | QFile::ExeOwner);
        }
        for (MenuItem* item : {w->mnuToolRunOnBootAlways, w->mnuToolRunOnBootOnce}) {
            SCOPED_TRACE(item->Caption().toStdString());
            // Cleared for each item, so the count of one below belongs to this trigger alone.
            boxes.clear();
            item->action()->trigger();
            QCoreApplication::processEvents(); // the refusal comes once the tick runs again
            ASSERT_EQ(boxes.count(), 1u);
            EXPECT_TRUE(boxes.last().prompt.startsWith(
                QLatin1String("Vorlix cannot be started when the computer boots: ")));
            EXPECT_TRUE(boxes.last().prompt.contains(QLatin1String(c.reason)))
                << boxes.last().prompt.toStdString();
            EXPECT_EQ(boxes.last().flags, vbExclamation + vbOKOnly);
            for (const char* key : {"Run", "RunOnce"}) {
                const QString v = RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, base + QLatin1String(key),
                                                   QStringLiteral("VorlixRunMe"));
                // Both keys are checked for either item, so a refused Always cannot leave an entry
                // under RunOnce or the other way round.
                EXPECT_TRUE(v == REGKEYNOTFOUND || v == VALUENAMENOTFOUND) << key;
            }
            // After a refusal the mark goes to Never, which matches the registry, and not to the
            // item that was clicked.
            EXPECT_TRUE(w->mnuToolRunOnBootNever->Checked());
            EXPECT_FALSE(item->Checked());
            EXPECT_TRUE(w->tmrCheckTime->Enabled());
        }
    }
}

// The plain program name is returned unchanged, with or without .exe. For vorlixd and vxdebug the
// folder is kept and the file name is replaced by VorlixTestRunOnBoot.exe.
TEST(RunOnBootPath, TheProgramFileOrTheTestProgramBesideADevelopmentBuild) {
    struct Case {
        const char* module;
        const char* path;
    };
    const Case cases[] = {
        {"C:\\Prog\\Vorlix.exe", "C:\\Prog\\Vorlix.exe"},
        {"Z:\\usr\\bin\\vorlix", "Z:\\usr\\bin\\vorlix"},
        {"C:\\Prog\\vorlixd", "C:\\Prog\\VorlixTestRunOnBoot.exe"},
        {"C:\\Prog\\vxdebug", "C:\\Prog\\VorlixTestRunOnBoot.exe"},
    };
    for (const auto& c : cases) {
        sys::setModuleFileNameOverride(QString::fromLatin1(c.module));
        EXPECT_EQ(frmRelay::RunOnBootPath(), QString::fromLatin1(c.path)) << c.module;
    }
    // This test has no fixture to clean up after it, so it takes the override back itself;
    // otherwise the last path would stay in force for later tests.
    sys::setModuleFileNameOverride(QString());
}

// ---- States/Inputs -------------------------------------------------------------------------

TEST_F(MenusTest, ManualSetSwitchesSingleRelaysUntilTheNextTick) {
    open();
    rec(3).Manual = false;
    // Drops the accesses made while the window was opened, so the comparison below sees the one
    // write of this click.
    bus.clearLog();
    // Relay 3 is bit 3, so the byte written is 1 shifted left by 3, which is 0x08.
    w->mnuStateMan[0].On[3]->action()->trigger();
    EXPECT_EQ(bus.writes(), (std::vector<A>{{A::Out, TestBase, 0x08}})) << vorlixio::toString(bus.writes());
    EXPECT_EQ(w->shpOnOffLight[3]->BackColor(), cRelayON) << "the states are read back at once";
    EXPECT_EQ(w->mnuStateDisplayState[0]->Caption(), QStringLiteral("RelayState 1 : - - - 4 - - - -"));
    EXPECT_FALSE(rec(3).Manual);
    w->mnuStateMan[0].On[6]->action()->trigger();
    w->mnuStateMan[0].Off[3]->action()->trigger();
    // Switching relay 6 on gives 0x48 and switching relay 3 off leaves 0x40, so a single switch
    // keeps the other bits as they are.
    EXPECT_EQ(bus.latch(TestBase), 0x40);

    w->mnuStateMan[0].AllOn->action()->trigger();
    EXPECT_EQ(bus.latch(TestBase), 0xFF);
    tick(); // nothing scheduled
    // Manual switching puts no hold on the relays: the tick compares them with the schedule, finds
    // nothing due and switches them off. It also leaves the 0x00 from which the step test has to
    // start.
    EXPECT_EQ(bus.latch(TestBase), 0x00);

    bus.clearLog();
    QElapsedTimer took;
    took.start();
    w->mnuStateMan[0].StepAll->action()->trigger();
    // Eight relays on and then eight off make sixteen switches, so at least 320 ms.
    EXPECT_GE(took.elapsed(), 16 * 20) << "every one of the sixteen switches is stepped";
    // The expected list is the rise from 0x01 to 0xFF followed directly by the fall from 0xFE to
    // 0x00.
    std::vector<A> onThenOff = ByteByByte(true);
    for (const A& a : ByteByByte(false))
        onThenOff.push_back(a);
    EXPECT_EQ(bus.writes(), onThenOff) << vorlixio::toString(bus.writes());
    EXPECT_EQ(ConfigRecord.StepDelayMode, 0) << "a single switch afterwards has no step delay";
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(MenusTest, AllOnAndAllOffWithPauseHoldTheStateUntilOk) {
    // The member pointer picks an item from the menu of one board, so the same loop would work
    // with any entry of mnuStateMan.
    struct Case {
        MenuItem* frmRelay::BoardManualMenu::*item;
        std::uint8_t before, after;
        const char* title;
    };
    const Case cases[] = {
        {&frmRelay::BoardManualMenu::AllOnPause, 0x00, 0xFF, "System is Paused (All board 1 Relays are ON)"},
        {&frmRelay::BoardManualMenu::AllOffPause, 0xFF, 0x00,
         "System is Paused (All board 1 Relays are OFF)"},
    };
    open();
    for (const auto& c : cases) {
        bus.poke(TestBase, c.before);
        boxes.clear();
        // A value that matches neither expected latch, so the check fails if the message never
        // came up.
        std::uint8_t latch = 0x55;
        bool timerOff = false;
        boxes.onShow([&](const MsgBoxRequest&) {
            latch = bus.latch(TestBase);
            timerOff = !w->tmrCheckTime->Enabled();
        });
        (w->mnuStateMan[0].*c.item)->action()->trigger();
        boxes.onShow({});
        ASSERT_EQ(boxes.count(), 1u) << c.title;
        EXPECT_EQ(boxes.last().title, QString::fromLatin1(c.title));
        EXPECT_EQ(latch, c.after) << c.title;
        EXPECT_TRUE(timerOff) << c.title;
        EXPECT_TRUE(w->tmrCheckTime->Enabled()) << c.title;
    }
    // Then the next tick applies the schedule again (nothing is scheduled).
    w->mnuStateMan_AllOnPause_Click(1);
    ASSERT_EQ(bus.latch(TestBase), 0xFF);
    tick();
    EXPECT_EQ(bus.latch(TestBase), 0x00);
}

// ---- Help ----------------------------------------------------------------------------------

TEST_F(MenusTest, TimeWindowShowsAndClosesTheOneClockWindow) {
    open();
    // The item is a switch: the first trigger creates the window and the second destroys it. Its
    // caption and ConfigRecord.TimeWindowOn have to change along with it.
    w->mnuHelpTimeWin->action()->trigger();
    EXPECT_TRUE(ConfigRecord.TimeWindowOn);
    ASSERT_NE(frmTime::Instance(), nullptr);
    EXPECT_TRUE(frmTime::Instance()->isVisible());
    // It must not block the main window, because the same menu item is needed to take it away
    // again.
    EXPECT_FALSE(frmTime::Instance()->isModal());
    EXPECT_EQ(frmTime::Instance()->parentWidget(), w.data()) << "owned by the main window";
    EXPECT_EQ(w->mnuHelpTimeWin->Caption(), QStringLiteral("Time Window (Remove)"));
    // The label is refreshed by the main window's tick, so the new time shows only after the clock
    // is moved and tick() has run.
    clock.setTime(QTime(8, 0, 5));
    tick();
    EXPECT_EQ(frmTime::Instance()->lblTime->Caption(), QStringLiteral("Time: 08:00:05"));

    w->mnuHelpTimeWin->action()->trigger();
    EXPECT_FALSE(ConfigRecord.TimeWindowOn);
    EXPECT_EQ(frmTime::Instance(), nullptr);
    EXPECT_EQ(w->mnuHelpTimeWin->Caption(), QStringLiteral("Time Window (Show)"));
}

// Unloads each modal window as soon as it is up and notes its name.
class ModalCloser {
public:
    // A modal window holds up the trigger that opened it until it is closed. The timer keeps
    // firing inside the window's own event loop, so the window can be closed from there and the
    // test goes on.
    ModalCloser() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Unloading may delete the form. The guarded pointer then turns null, so the later
            // check does not touch a dead object.
            QPointer<Form> f = qobject_cast<Form*>(QApplication::activeModalWidget());
            // No modal window yet, or one that is not on screen so far: wait for the next timeout.
            if (!f || !f->isVisible()) return;
            seen.push_back(f->Name());
            f->Unload(vbFormCode);
            // A form that is still alive and visible after Unload is hidden, so that its event
            // loop can end.
            if (f && f->isVisible()) f->HideForm();
        });
        timer_.start();
    }
    // The names in the order the windows were closed. A window met at two timeouts would appear
    // twice, so the exact comparison also shows that each one closed at the first attempt.
    std::vector<QString> seen;

private:
    // As a member it dies with the object, which also ends the connection, so the callback cannot
    // run with a stale this.
    QTimer timer_;
};

TEST_F(MenusTest, HelpItemsOpenTheirWindowsModally) {
    struct Case {
        MenuItem* frmRelay::*item;
        const char* form;
    };
    const Case cases[] = {
        {&frmRelay::mnuHelpGeneral, "frmHelpGeneral"},
        {&frmRelay::mnuHelpConfiguration, "frmHelpConfiguration"},
        {&frmRelay::mnuHelpSplash, "frmSplash"},
        {&frmRelay::mnuHelpAbout, "frmAbout"},
    };
    open();
    for (const auto& c : cases) {
        // A new closer for each item, so its list starts out empty and holds only the windows of
        // this trigger.
        ModalCloser closer;
        ((*w).*c.item)->action()->trigger();
        EXPECT_EQ(closer.seen, std::vector<QString>{QString::fromLatin1(c.form)}) << c.form;
        // Windows waiting for deferred deletion are deleted now, so that none of them is still
        // around when the next item opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---- Dev -----------------------------------------------------------------------------------

TEST_F(MenusTest, DeveloperMessageSequences) {
    struct Case {
        const char* item;
        void (frmRelay::*click)();
        std::vector<QString> titles; // in order
    };
    const QString app = QStringLiteral("Vorlix");
    // The expected sequence is three plain application boxes, one conversion message per relay and
    // four closing ones: 3 + 8 + 4 = 15, the number asked for further down.
    std::vector<QString> errorBoxes = {app, app, app};
    for (int r = 0; r < 8; ++r)
        errorBoxes.push_back(QStringLiteral("Conversion Error"));
    for (const char* t : {"Open Run File Error", "Error Reading Run File", "Vorlix", "Load Time Array Error"})
        errorBoxes.push_back(QString::fromLatin1(t));
    const Case cases[] = {
        {"Caution", &frmRelay::mnuDevStepCautionMessageBox_Click, {QStringLiteral("Confirm Removal")}},
        {"Info Message Box",
         &frmRelay::mnuDevStepInfoMessageBox_Click,
         {QStringLiteral("Save?"), QStringLiteral("Function not available")}},
        {"Info MsgBox",
         &frmRelay::mnuDevStepInfoMsgBox_Click,
         {QStringLiteral("System is Paused (All board 1 Relays are ON)"),
          QStringLiteral("System is Paused (All board 1 Relays are OFF)"),
          QStringLiteral("System is Paused (All board 2 Relays are ON)"),
          QStringLiteral("System is Paused (All board 2 Relays are OFF)")}},
        {"Error MsgBox", &frmRelay::mnuDevStepErrorMsgBox_Click, errorBoxes},
    };
    open();
    // Stores a configuration first. Without one, the later check that the caution box removed
    // nothing would have nothing to find.
    clsConfiguration().ConfigurationSaveToReg();
    for (const auto& c : cases) {
        boxes.clear();
        ((*w).*c.click)();
        std::vector<QString> titles;
        // Copies only the titles, in the order shown, so one comparison covers both the number of
        // boxes and their sequence.
        for (const MsgBoxRequest& b : boxes.shown())
            titles.push_back(b.title);
        EXPECT_EQ(titles, c.titles) << c.item;
    }
    EXPECT_NE(clsConfiguration().ConfigurationLoadVersionFromReg(), QStringLiteral("REGKEYNOTFOUND"))
        << "the caution box removes nothing";

    boxes.clear();
    w->mnuDevStepErrorMsgBox_Click();
    ASSERT_EQ(boxes.count(), 15u);
    // The conversion messages follow the first three boxes, so relay 0 is at index 3 and relay 7
    // at index 10. The result is the relay's bit value: 1 for relay 0 and 128 for relay 7.
    EXPECT_EQ(boxes.shown()[3].prompt, QStringLiteral("Relay Conversion Error, RelayIN:0 Result:1"));
    EXPECT_EQ(boxes.shown()[10].prompt, QStringLiteral("Relay Conversion Error, RelayIN:7 Result:128"));
    EXPECT_EQ(boxes.shown()[10].flags, vbOKOnly);

    boxes.clear();
    w->mnuDevStepErrorMessageBox_Click();
    EXPECT_EQ(boxes.count(), 10u);
    // The title ends in a blank, which is part of the expected text.
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Load Icon Error "));
}

// Shorter numbers are filled up with zeros on the left, so 5 becomes 0005. Longer ones are not
// cut, as 30000 shows, and an empty text still leaves the colon and the blank.
TEST(ResourceListLine, TheIdInFourDigits) {
    EXPECT_EQ(frmRelay::ResourceListLine(5, QStringLiteral("Abc")), QStringLiteral("0005: Abc"));
    EXPECT_EQ(frmRelay::ResourceListLine(42, QStringLiteral("x")), QStringLiteral("0042: x"));
    EXPECT_EQ(frmRelay::ResourceListLine(205, QStringLiteral("y")), QStringLiteral("0205: y"));
    EXPECT_EQ(frmRelay::ResourceListLine(1234, QStringLiteral("z")), QStringLiteral("1234: z"));
    EXPECT_EQ(frmRelay::ResourceListLine(30000, QString()), QStringLiteral("30000: "));
}

TEST_F(MenusTest, PrintResourceFileAppendsTheSameListingToTheLogAndTheListFile) {
    // Set before open(), so the window comes up under this program name. The folder in it is also
    // where the list file is written.
    sys::setModuleFileNameOverride(QStringLiteral("C:\\Prog\\vorlixd"));
    QDir().mkpath(prefix.driveC(QStringLiteral("Prog")));
    open();
    ASSERT_TRUE(w->mnuDev->Visible());
    w->mnuDevPrintResourceFile->action()->trigger();
    const QString listPath = prefix.driveC(QStringLiteral("Prog/nfoResourceList.txt"));
    const QString once = prefix.readFile(listPath);
    // The text ends in CR LF, so splitting leaves an empty last element and the closing line is
    // the one before it.
    const QStringList lines = once.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.first(),
              QStringLiteral("06/28/2001 ------Resources for Vorlix (String Only)------ 06/28/2001"));
    EXPECT_EQ(lines[lines.size() - 2],
              QStringLiteral("06/28/2001 ------Resources End Vorlix-------------------- 06/28/2001"));
    EXPECT_TRUE(lines.last().isEmpty()) << "every line ends in CR LF";
    EXPECT_TRUE(lines.contains(QStringLiteral("0205: Manually turn relay ON (will not override \"STOP\")")));
    EXPECT_TRUE(lines.contains(QStringLiteral("1400: AUTOMATIC RESTART following System Crash")));
    EXPECT_EQ(logText(), once) << "both files get the same lines";
    EXPECT_TRUE(w->tmrCheckTime->Enabled());

    w->mnuDevPrintResourceFile_Click();
    // The date and the resources are the same in both runs, so the second run must add an exact
    // copy of the first.
    EXPECT_EQ(prefix.readFile(listPath), once + once) << "appended";
    EXPECT_EQ(logText(), once + once);
}

// The list file is named in the program's folder, which may be writable by others: a link of
// its name is not followed, and the log still gets its lines.
TEST_F(MenusTest, PrintResourceFileDoesNotFollowALinkOfTheListsName) {
    sys::setModuleFileNameOverride(QStringLiteral("C:\\Prog\\vorlixd"));
    QDir().mkpath(prefix.driveC(QStringLiteral("Prog")));
    const QString victim = prefix.driveC(QStringLiteral("victim.txt"));
    prefix.writeFile(victim, "kept");
    // Creates the link under the list file's name, pointing at victim.txt. A plain open for
    // appending would go through it and add the listing to that file.
    ASSERT_TRUE(QFile::link(victim, prefix.driveC(QStringLiteral("Prog/nfoResourceList.txt"))));
    open();
    // Capturing starts after the window is open, so the text comes from the command and not from
    // start-up.
    StderrCapture journal;
    w->mnuDevPrintResourceFile_Click();
    EXPECT_EQ(prefix.readFile(victim), QStringLiteral("kept"));
    EXPECT_TRUE(journal.text().contains(QStringLiteral("it is a symbolic link, which is not followed")))
        << journal.text().toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("1400: AUTOMATIC RESTART following System Crash")));
}

TEST_F(MenusTest, TestRoutineRecomputesEveryTotalAndTheConfigItemsOpenOneHalfEach) {
    open();
    // Slot 30 is the first of relay 5, since 5 * 6 = 30. The times are written straight into the
    // data, so the total stays out of date until the routine recomputes it: 09:30 less 07:00 is
    // 02:30:00.
    w->data.StartTime[30] = QStringLiteral("07:00");
    w->data.EndTime[30] = QStringLiteral("09:30");
    w->mnuDevTestRoutine->action()->trigger();
    EXPECT_EQ(w->lblTotalTime[5]->Caption(), QStringLiteral("02:30:00"));

    std::vector<ConfigWindow> opened;
    // Stands in for the real configuration windows and only notes which one was asked for, so no
    // modal window holds up the test. TearDown removes it again.
    setConfigWindowOpener([&](ConfigWindow which) { opened.push_back(which); });
    bus.clearLog();
    w->mnuDevTestConfigBoards->action()->trigger();
    w->mnuDevTestConfigColors->action()->trigger();
    EXPECT_EQ(opened, (std::vector<ConfigWindow>{ConfigWindow::ConfigBoards, ConfigWindow::ConfigColors}));
    EXPECT_TRUE(bus.writes().empty()) << "no board is set up again";
}

// ---- what a finished command could not store ---------------------------------------------------

// On a full disk each of these commands has made its change when it learns that the change (or
// the restart copy) cannot be stored. Its message is shown with the tick running again, never
// while it is still stopped.
TEST_F(MenusTest, OnAFullDiskWhatACommandCouldNotStoreIsToldWithTheTickRunning) {
    // The window is opened while the disk still has room, so only the commands themselves meet the
    // failure.
    open();
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* title;
        const char* prompt; // the beginning of the first message
    };
    const Case cases[] = {
        {"Logging", [&] { w->mnuToolLogging->action()->trigger(); }, "Vorlix", "Could not"},
        {"RunNoBoards", [&] { w->mnuToolRunNoBoards->action()->trigger(); }, "Vorlix", "Could not"},
        {"ConfigurationRemove",
         [&] {
             boxes.answer(vbOK); // "Confirm Removal"
             w->mnuFileConfigurationRemove->action()->trigger();
         },
         "Vorlix", "Could not"},
        {"New", [&] { w->mnuFileNew->action()->trigger(); }, "Error Writing Data File", "Disk full"},
        // The chosen name cannot be stored; the schedule is read and the restart copy fails.
        {"Open",
         [&] {
             dialogs.answerFile(QStringLiteral("C:\\plans\\week.run"));
             w->mnuFileOpen->action()->trigger();
         },
         "Vorlix", "Could not"},
    };
    // The plan must be on disk before it fills up, so that Open can still read it.
    writePlan(QStringLiteral("week.run"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        std::vector<std::pair<MsgBoxRequest, bool>> told; // the messages, and whether the tick ran
        boxes.onShow([&](const MsgBoxRequest& r) {
            // Only boxes with a single OK button are collected. A question such as the removal
            // prompt belongs to the command itself and may come up while the tick is stopped.
            if (r.buttonSet() == vbOKOnly) told.emplace_back(r, w->tmrCheckTime->Enabled());
        });
        {
            // The disk counts as full only inside this block, so the checks after it run under
            // normal conditions.
            FullDisk full;
            c.run();
            // Messages held back until the tick runs are delivered by the event loop. It is run
            // here, while the callback is still in place to record them.
            QCoreApplication::processEvents();
        }
        boxes.onShow({});
        // Guards the access to the first element below, and fails the case if the user would have
        // been told nothing.
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told[0].first.title, QString::fromLatin1(c.title));
        EXPECT_TRUE(told[0].first.prompt.startsWith(QLatin1String(c.prompt)))
            << told[0].first.prompt.toStdString();
        // Title and text are compared only for the first message, but the rule about the running
        // tick applies to each one collected.
        for (const auto& [request, ticking] : told)
            EXPECT_TRUE(ticking) << request.title.toStdString() << ": " << request.prompt.toStdString();
    }
}

} // namespace
} // namespace vx::test
