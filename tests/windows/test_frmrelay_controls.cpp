// SPDX-License-Identifier: MIT
#include "tests/support/frmrelay_entry_fixture.h"

#include "platform/system.h"

#include <QDir>
#include <QImage>

namespace vx::test {
namespace {

using ControlsTest = FrmRelayTest;

// Sends a press and release to the middle of the widget, then drains the event queue, so work the
// click handler posts for later has also run before the caller checks records, captions or the
// restart file.
void click(QWidget* target, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(target, button);
    QApplication::processEvents();
}

// ---- STOP --------------------------------------------------------------------------------------

TEST_F(ControlsTest, StopDisablesTheRelaysControlsAndTheTotalLabelReleasesIt) {
    // Give the total label's background a known configured value. The label is painted a different
    // colour two lines below, so the colour check after the release passes only if the release
    // itself restored it.
    ConfigRecord.ColorTTimeBkgrnd = 0x80FFFF;
    // Pairs are numbered through all relays, six to each, so pair 18 is the first of relay 3 (18 /
    // 6 = 3). 08:00 to 09:15 gives the 01:15:00 expected once STOP is released.
    putPair(18, QStringLiteral("08:00"), QStringLiteral("09:15"));
    w->lblTotalTime[3]->setBackColor(0x0000FF);
    // Any nonzero tick will do here: the check for 0 after the click then proves that STOP reset
    // it.
    rec(3).NextToggleTick = 99;
    // Reads the four controls afresh at each call, so the same lambda serves before and after the
    // release. Comparing whole vectors makes one control left in the wrong state enough to fail.
    auto enabled = [&] {
        return std::vector<bool>{w->txtDayHrEvenOdd[3]->Enabled(), w->lblManual[3]->Enabled(),
                                 w->lblInvert[3]->Enabled(), w->lblCounter[3]->Enabled()};
    };

    click(w->imgHardStop[3]);
    EXPECT_TRUE(rec(3).HardStop);
    EXPECT_EQ(rec(3).NextToggleTick, 0u);
    EXPECT_EQ(enabled(), std::vector<bool>(4, false));
    // The neighbouring relay must stay usable, which catches a handler that disables a control for
    // the wrong index or for the whole form.
    EXPECT_TRUE(w->txtDayHrEvenOdd[2]->Enabled());
    EXPECT_TRUE(restartCopy().ScheduleRecords[3].HardStop);

    // The disabled labels take no clicks while STOP holds.
    click(w->lblManual[3]);
    EXPECT_FALSE(rec(3).Manual);

    // The first click already zeroed the tick, so it needs a new nonzero value to show that
    // releasing STOP resets it as well.
    rec(3).NextToggleTick = 99;
    click(w->lblTotalTime[3]);
    EXPECT_FALSE(rec(3).HardStop);
    EXPECT_EQ(rec(3).NextToggleTick, 0u);
    EXPECT_EQ(enabled(), std::vector<bool>(4, true));
    EXPECT_EQ(w->lblTotalTime[3]->Caption(), QStringLiteral("01:15:00"));
    EXPECT_EQ(w->lblTotalTime[3]->BackColor(), 0x80FFFF);
    EXPECT_FALSE(restartCopy().ScheduleRecords[3].HardStop);
    // Flag clicks keep a crash restart's copy but are not edits of the schedule.
    EXPECT_FALSE(data().FlagScheduleChanged);
}

TEST_F(ControlsTest, StopImageReleasesTooAndTheTotalLabelDoesNothingWithoutStop) {
    // This click has to come before the STOP clicks: they write the restart file, after which its
    // absence could no longer be checked.
    click(w->lblTotalTime[0]);
    EXPECT_FALSE(rec(0).HardStop);
    EXPECT_FALSE(restartFileWritten());

    // The first click sets STOP and the second releases it through the same image, so the relay
    // ends as it began but the restart file now exists.
    click(w->imgHardStop[0]);
    click(w->imgHardStop[0]);
    EXPECT_FALSE(rec(0).HardStop);
    EXPECT_TRUE(w->lblCounter[0]->Enabled());
    EXPECT_TRUE(restartFileWritten());
}

// ---- Manual ------------------------------------------------------------------------------------

TEST_F(ControlsTest, ManualOnThenOffShowsTheTotalAgainAndRearmsTheCycle) {
    ConfigRecord.ColorTTimeBkgrnd = 0x00C0C0;
    // Pair 30 is the first of relay 5 (30 / 6 = 5), and 10:00 to 10:20 gives the 00:20:00 expected
    // when Manual goes off.
    putPair(30, QStringLiteral("10:00"), QStringLiteral("10:20"));
    rec(5).NextToggleTick = 7;
    click(w->lblManual[5]);
    EXPECT_TRUE(rec(5).Manual);
    EXPECT_EQ(rec(5).NextToggleTick, 0u);
    EXPECT_TRUE(restartCopy().ScheduleRecords[5].Manual);

    // The test puts this caption and colour on the label itself. Switching Manual off must then
    // replace both, with the computed total and the configured background.
    w->lblTotalTime[5]->setCaption(QStringLiteral("Manual"));
    w->lblTotalTime[5]->setBackColor(0xFF);
    rec(5).NextToggleTick = 7;
    click(w->lblManual[5]);
    EXPECT_FALSE(rec(5).Manual);
    EXPECT_EQ(rec(5).NextToggleTick, 0u);
    EXPECT_EQ(w->lblTotalTime[5]->Caption(), QStringLiteral("00:20:00"));
    EXPECT_EQ(w->lblTotalTime[5]->BackColor(), 0x00C0C0);
    EXPECT_FALSE(restartCopy().ScheduleRecords[5].Manual);
    EXPECT_FALSE(data().FlagScheduleChanged);
}

// ---- Invert ------------------------------------------------------------------------------------

TEST_F(ControlsTest, InvertTogglesAndShowsTheTotalWhenCleared) {
    // Invert responds to a click with this setting, whereas the next test uses "5", with which the
    // same click is ignored.
    rec(1).DayHrEvenOdd = QStringLiteral("EO");
    putPair(6, QStringLiteral("06:00"), QStringLiteral("07:00"));
    // A nonzero tick that must survive both clicks, unlike STOP and Manual, which set it to 0.
    rec(1).NextToggleTick = 31;
    click(w->lblInvert[1]);
    EXPECT_TRUE(rec(1).Invert);
    EXPECT_TRUE(restartCopy().ScheduleRecords[1].Invert);
    w->lblTotalTime[1]->setCaption(QStringLiteral("Invert"));
    click(w->lblInvert[1]);
    EXPECT_FALSE(rec(1).Invert);
    EXPECT_EQ(w->lblTotalTime[1]->Caption(), QStringLiteral("01:00:00"));
    EXPECT_FALSE(restartCopy().ScheduleRecords[1].Invert);
    // Invert leaves the cycle alone.
    EXPECT_EQ(rec(1).NextToggleTick, 31u);
}

// An ignored click must leave no trace: neither the flag nor the restart file may change.
TEST_F(ControlsTest, InvertOfACyclicRelayDoesNothingAtAll) {
    rec(1).DayHrEvenOdd = QStringLiteral("5");
    click(w->lblInvert[1]);
    EXPECT_FALSE(rec(1).Invert);
    EXPECT_FALSE(restartFileWritten());
}

// ---- Counter -----------------------------------------------------------------------------------

TEST_F(ControlsTest, LeftClickTogglesCountingRightClickClearsTheCountEachKeptAtOnce) {
    // The rows are one sequence on a single relay, not independent cases: each starts from the
    // state the row before left. The count of 17 survives switching off, the right click zeroes
    // it, and so the last row shows "0" when counting is switched on again. Reordering rows
    // changes the expected values.
    struct Step {
        Qt::MouseButton button;
        bool counterOn;
        std::int16_t count;
        const char* caption;
    } steps[] = {
        {Qt::LeftButton, true, 17, "17"},       // counting on shows the count
        {Qt::LeftButton, false, 17, "Counter"}, // off again
        {Qt::RightButton, false, 0, "0"},       // clears even while off
        {Qt::MiddleButton, false, 0, "0"},      // changes nothing
        {Qt::LeftButton, true, 0, "0"},
    };
    rec(6).InputCount = 17;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.caption));
        // Without the removal, a copy left by the previous row could satisfy the checks below,
        // notably for the middle button, whose state equals that of the row before.
        QFile::remove(restartHostPath());
        click(w->lblCounter[6], s.button);
        EXPECT_EQ(rec(6).CounterOn, s.counterOn);
        EXPECT_EQ(rec(6).InputCount, s.count);
        EXPECT_EQ(w->lblCounter[6]->Caption(), QString::fromLatin1(s.caption));
        // Every button rewrites the restart copy, also one that changed nothing.
        const RelayData back = restartCopy();
        EXPECT_EQ(back.ScheduleRecords[6].CounterOn, s.counterOn);
        EXPECT_EQ(back.ScheduleRecords[6].InputCount, s.count);
    }
    EXPECT_FALSE(data().FlagScheduleChanged);
}

// ---- icon choice -------------------------------------------------------------------------------

const QString IconFilter = QStringLiteral("Icons (*.ico)|*.ico|Pictures (*.jpg)|*.jpg|Pictures (*.bmp)|*.bmp|"
                                          "Pictures (*.gif)|*.gif|All File (*.*)|*.*");

TEST_F(ControlsTest, IconDialogStartsAtTheFirstRelayIconAndCancelChangesNothing) {
    // Relay 0 has no icon of its own, so the dialog borrows from the first relay that has one.
    // Relay 2 wins over relay 5, and its path is split into the folder "c:\icons\", backslash
    // included, and the name "pump.ico".
    rec(2).IconPath = QStringLiteral("c:\\icons\\pump.ico");
    rec(5).IconPath = QStringLiteral("c:\\other\\fan.ico");
    // Qt gives a pixmap a new cache key when its contents change, so equal keys before and after
    // show that the picture was not replaced.
    const qint64 picture = w->imgIDIcon[0]->Picture().cacheKey();
    // An empty optional stands for the user cancelling the dialog.
    dialogs.answerFile(std::nullopt);

    click(w->imgIDIcon[0]);

    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& r = dialogs.fileRequests[0];
    EXPECT_EQ(r.kind, FileDialogRequest::Open);
    EXPECT_EQ(r.initDir, QStringLiteral("c:\\icons\\"));
    EXPECT_EQ(r.fileName, QStringLiteral("pump.ico"));
    EXPECT_EQ(r.title, QStringLiteral("Select Icon"));
    EXPECT_EQ(r.filter, IconFilter);
    EXPECT_EQ(r.flags, 0x80000);
    EXPECT_EQ(r.owner, w.data());

    EXPECT_EQ(rec(0).IconPath, QString());
    EXPECT_EQ(w->imgIDIcon[0]->Picture().cacheKey(), picture);
    EXPECT_FALSE(data().FlagScheduleChanged);
    EXPECT_FALSE(restartFileWritten());
    EXPECT_EQ(boxes.count(), 0u);
}

// The rows follow the order of precedence: the relay's own icon, another relay's icon, the data
// folder, the program folder. A bare name such as "lamp.ico" still wins over the data folder, but
// leaves the starting folder empty. The program folder comes without a closing backslash, unlike
// the folders taken from icon paths.
TEST_F(ControlsTest, IconDialogStartingFolder) {
    struct {
        const char* name;
        const char* ownIcon;
        const char* otherIcon;
        const char* dataPath;
        QString dir;
        QString file;
    } cases[] = {
        {"OwnIconFirst", "c:\\mine\\a.ico", "c:\\icons\\b.ico", "", QStringLiteral("c:\\mine\\"),
         QStringLiteral("a.ico")},
        {"NameWithoutFolder", "", "lamp.ico", "c:\\data\\", QString(), QStringLiteral("lamp.ico")},
        {"DataFolder", "", "", "c:\\data\\", QStringLiteral("c:\\data\\"), QString()},
        {"ProgramFolder", "", "", "", QStringLiteral("c:\\Program Files\\Vorlix"), QString()},
    };
    // Fixes the program's location so that the last row does not depend on where the test binary
    // runs. The expected folder is this path cut before its last backslash.
    sys::setModuleFileNameOverride(QStringLiteral("c:\\Program Files\\Vorlix\\vorlix.exe"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both relays and the data path are set in every pass, so nothing from an earlier row can
        // take part in the choice.
        rec(4).IconPath = QString::fromLatin1(c.ownIcon);
        rec(7).IconPath = QString::fromLatin1(c.otherIcon);
        ConfigRecord.DataFilePath = QString::fromLatin1(c.dataPath);
        // Requests accumulate over the clicks; clearing them keeps the size at 1 and index 0 on
        // the current row.
        dialogs.fileRequests.clear();
        click(w->imgIDIcon[4]);
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        EXPECT_EQ(dialogs.fileRequests[0].initDir, c.dir);
        EXPECT_EQ(dialogs.fileRequests[0].fileName, c.file);
        EXPECT_EQ(rec(4).IconPath, QString::fromLatin1(c.ownIcon));
    }
    sys::setModuleFileNameOverride(QString());
}

TEST_F(ControlsTest, ChosenIconIsShownStoredAndMarksTheScheduleChanged) {
    // QImage::save does not create missing folders, so the folder must exist first. The file is
    // written through its host path, while the dialog answers with the drive C path of the same
    // file.
    QDir().mkpath(prefix.driveC(QStringLiteral("icons")));
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(prefix.driveC(QStringLiteral("icons/red.bmp")), "BMP"));
    // Start without a picture, so that HasPicture can become true only through the chosen file.
    w->imgIDIcon[1]->setPicture(QPixmap());
    dialogs.answerFile(QStringLiteral("c:\\icons\\red.bmp"));

    click(w->imgIDIcon[1]);

    EXPECT_TRUE(w->imgIDIcon[1]->HasPicture());
    EXPECT_EQ(rec(1).IconPath, QStringLiteral("c:\\icons\\red.bmp"));
    // Choosing an icon counts as an edit of the schedule, unlike the STOP, Manual and counter
    // clicks.
    EXPECT_TRUE(data().FlagScheduleChanged);
    EXPECT_EQ(restartCopy().ScheduleRecords[1].IconPath, QStringLiteral("c:\\icons\\red.bmp"));
}

TEST_F(ControlsTest, ChosenFileThatIsNoPictureKeepsThePictureButIsStored) {
    // The file exists and can be read, so what fails is decoding it as an image, not finding it.
    prefix.writeFile(prefix.driveC(QStringLiteral("notes.txt")), "not a picture");
    QPixmap blue(8, 8);
    blue.fill(Qt::blue);
    w->imgIDIcon[1]->setPicture(blue);
    const qint64 picture = w->imgIDIcon[1]->Picture().cacheKey();
    dialogs.answerFile(QStringLiteral("c:\\notes.txt"));

    click(w->imgIDIcon[1]);

    EXPECT_EQ(w->imgIDIcon[1]->Picture().cacheKey(), picture);
    EXPECT_EQ(rec(1).IconPath, QStringLiteral("c:\\notes.txt"));
    EXPECT_TRUE(data().FlagScheduleChanged);
    EXPECT_EQ(restartCopy().ScheduleRecords[1].IconPath, QStringLiteral("c:\\notes.txt"));
    // The failed load stays silent: the path is stored and no message box appears.
    EXPECT_EQ(boxes.count(), 0u);
}

// ---- tool tips ---------------------------------------------------------------------------------

TEST_F(ControlsTest, PointerLoadsEachToolTipOnce) {
    struct {
        Control* control;
        QString tip;
    } cases[] = {
        {w->lblManual[2], QStringLiteral("Manually turn relay ON (will not override \"STOP\")")},
        {w->lblInvert[2], QStringLiteral("Change state of relay (ON changes to OFF)")},
        {w->lblTotalTime[2], QStringLiteral("Total Time ON or Method ON")},
        {w->imgHardStop[2], QStringLiteral("\"STOP\" and RESET this relay, (overrides ALL other settings)")},
        {w->imgIDIcon[2], QStringLiteral("User selected icon, (32 x 32 & 16 x 16 only)")},
        {w->lblCounter[2], QStringLiteral("Total Count, Input signal changes to ON")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->Name().toStdString());
        // The tip must be empty before the pointer arrives, which shows that hovering fills it in
        // rather than the form's setup.
        EXPECT_TRUE(c.control->ToolTipText().isEmpty());
        hover(c.control->widget());
        EXPECT_EQ(c.control->ToolTipText(), c.tip);
    }
    // This label has not been hovered yet, so its text comes only from here. It survives the hover
    // because a tip is loaded only where none is set.
    w->lblCounter[3]->setToolTipText(QStringLiteral("kept"));
    hover(w->lblCounter[3]);
    EXPECT_EQ(w->lblCounter[3]->ToolTipText(), QStringLiteral("kept"));
}

TEST_F(ControlsTest, PointerOverALabelShowsItsCaptionAsHintTheImagesShowNone) {
    // A caption set at run time shows that the hint is built from the current text, giving "> 12
    // <", and not from a fixed string.
    w->lblCounter[4]->setCaption(QStringLiteral("12"));
    struct {
        QWidget* target;
        QString hint;
    } cases[] = {
        {w->lblManual[4], QStringLiteral("> Manual <")},
        {w->lblInvert[4], QStringLiteral("> Invert <")},
        {w->lblTotalTime[4], QStringLiteral("> 00:00:00 <")},
        {w->lblCounter[4], QStringLiteral("> 12 <")},
        {w->imgHardStop[4], QStringLiteral("")},
        {w->imgIDIcon[4], QStringLiteral("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target->objectName().toStdString());
        // Empty the panel before each row, or the hint of the previous control would still be
        // there, and the image rows, which expect no text, would be judged on it.
        w->StatusBar1->setPanelText(5, QString());
        hover(c.target);
        EXPECT_EQ(w->StatusBar1->PanelText(5), c.hint);
    }
}

} // namespace
} // namespace vx::test
