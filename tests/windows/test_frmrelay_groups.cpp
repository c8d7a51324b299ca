// SPDX-License-Identifier: MIT
// The relay groups: layout, colours, fonts, filling from the records, icons and the hint.
#include "tests/support/frmrelay_fixture.h"

#include "platform/msgbox.h"

#include <QDir>
#include <QFile>
#include <QPixmap>

namespace vx::test {
namespace {

using GroupTest = RelayWindowTest;

TEST_F(GroupTest, GroupsAreStackedFromTop50AndSizeTheWindow) {
    open(false);
    for (int r = 0; r < 8; ++r) {
        // The step equals the group height, so the groups touch: group 0 starts at 50, group 7 at
        // 4355 and ends at 4970.
        EXPECT_EQ(w->fraRelayGroup[r]->Top(), 50 + 615 * r) << r;
        EXPECT_EQ(w->fraRelayGroup[r]->Left(), 50) << r;
        EXPECT_EQ(w->fraRelayGroup[r]->Width(), 7575);
        EXPECT_EQ(w->fraRelayGroup[r]->Height(), 615);
        // Eight different greys, 0x101010 to 0x808080, so a group that took another relay's colour
        // would be noticed.
        EXPECT_EQ(w->fraRelayGroup[r]->BackColor(), 0x101010 * (r + 1)) << "group colour by relay";
    }
    // The window has whole pixels, so the twips can be off by half a pixel, 7.5. For example, 7775
    // twips are 518.33 pixels, and 518 pixels read back as 7770.
    EXPECT_NEAR(w->Width(), 7775, 7.5);
    // The last group's top (4355), its height (615) and a further 1150 make 6120, to which the
    // status bar's own height is added.
    EXPECT_NEAR(w->Height(), 615 * 7 + 50 + 615 + 1150 + w->StatusBar1->Height(), 7.5);

    // One group, left to right: name over days, light over code, icon, Manual over Invert, six
    // start over end columns, total over counter, STOP.
    struct Where {
        // Positions are in twips and relative to the group's frame, which is why the loop also
        // checks that the frame is the parent widget.
        Control* c;
        double l, t, wd, h;
    };
    // A group other than the first, so that the index arithmetic matters. Each relay owns six
    // consecutive time boxes, here 18 (g * 6) to 23 (g * 6 + 5).
    const int g = 3;
    for (const Where& e :
         {Where{w->txtDisplayName[g], 30, 15, 735, 270}, Where{w->txtDaysOfWeek[g], 30, 300, 735, 270},
          Where{w->shpOnOffLight[g], 810, 30, 285, 270}, Where{w->txtDayHrEvenOdd[g], 810, 300, 285, 270},
          Where{w->imgIDIcon[g], 1125, 45, 510, 510}, Where{w->lblManual[g], 1665, 30, 600, 270},
          Where{w->lblInvert[g], 1665, 315, 600, 270}, Where{w->txtStartTime[g * 6], 2310, 30, 600, 270},
          Where{w->txtEndTime[g * 6 + 5], 5550, 315, 600, 270},
          Where{w->txtStartTime[g * 6 + 3], 4245, 30, 600, 270},
          Where{w->lblTotalTime[g], 6240, 30, 720, 270}, Where{w->lblCounter[g], 6240, 315, 720, 270},
          Where{w->imgHardStop[g], 7020, 45, 480, 480}}) {
        EXPECT_EQ(e.c->widget()->parentWidget(), w->fraRelayGroup[g]) << e.c->Name().toStdString();
        EXPECT_EQ(e.c->Left(), e.l) << e.c->Name().toStdString();
        EXPECT_EQ(e.c->Top(), e.t) << e.c->Name().toStdString();
        EXPECT_EQ(e.c->Width(), e.wd) << e.c->Name().toStdString();
        EXPECT_EQ(e.c->Height(), e.h) << e.c->Name().toStdString();
    }
    // 47 is the last index of 8 relays times 6 time boxes.
    EXPECT_EQ(w->txtStartTime[47]->Index(), 47);
    EXPECT_EQ(w->lblCounter[7]->Name(), QStringLiteral("lblCounter"));
}

TEST_F(GroupTest, FontsAndLengthsOfTheBoxes) {
    open(false);
    EXPECT_EQ(w->txtStartTime[10]->font().pointSizeF(), 7);
    EXPECT_EQ(w->lblInvert[2]->font().pointSizeF(), 7);
    EXPECT_EQ(w->txtDaysOfWeek[2]->font().pointSizeF(), 8);
    EXPECT_EQ(w->txtDaysOfWeek[2]->MaxLength(), 9);
    EXPECT_EQ(w->txtDayHrEvenOdd[2]->MaxLength(), 2);
    // The bar has a font of its own and does not take over the form's 8.25 points. The hint
    // enlarges it and later has to return to exactly this size and weight.
    EXPECT_EQ(w->StatusBar1->font().pointSizeF(), 8);
    EXPECT_FALSE(w->StatusBar1->font().bold());
    EXPECT_EQ(w->font().pointSizeF(), 8.25);
}

TEST_F(GroupTest, ClearRelayDisplayGoesBackToTheConfiguredDefaults) {
    open(false);
    // The hard stop disables controls, and the assertion after the fill confirms it. Without that
    // starting state the later checks for enabled controls would prove nothing.
    rec(1).HardStop = true;
    rec(1).DisplayName = QStringLiteral("Valve");
    // Index 6 is the first time box of relay index 1, the relay that is also renamed and stopped
    // here.
    w->data.StartTime[6] = QStringLiteral("07:00");
    w->ShowScheduleOnScreen();
    ASSERT_FALSE(w->lblManual[1]->Enabled());
    // Painted by hand, so that finding cTimeOFF afterwards shows that the colour was really reset.
    w->txtStartTime[6]->setBackColor(cTimeON);

    w->ClearRelayDisplay();
    for (int r = 0; r < 8; ++r) {
        // The default name counts from one, so index 1 goes from "Valve" back to "Relay 2".
        EXPECT_EQ(w->txtDisplayName[r]->Text(), QStringLiteral("Relay %1").arg(r + 1));
        EXPECT_EQ(w->txtDisplayName[r]->BackColor(), cNameBkgrnd);
        // The day boxes are reset to a single space, whereas the start times become truly empty.
        // Code that tests these boxes for emptiness has to know the difference.
        EXPECT_EQ(w->txtDaysOfWeek[r]->Text(), QStringLiteral(" "));
        EXPECT_EQ(w->txtDayHrEvenOdd[r]->Text(), QStringLiteral(" "));
        EXPECT_EQ(w->lblTotalTime[r]->Caption(), QStringLiteral("00:00:00"));
        EXPECT_EQ(w->lblTotalTime[r]->BackColor(), cTTimeBkgrnd);
        EXPECT_EQ(w->lblInvert[r]->Caption(), QStringLiteral("Invert"));
        EXPECT_EQ(w->lblCounter[r]->Caption(), QStringLiteral("Counter"));
        EXPECT_EQ(w->shpOnOffLight[r]->BackColor(), cRelayOFF);
        EXPECT_FALSE(w->imgIDIcon[r]->HasPicture());
        // The list type is spelled out because the controls are of different classes, and a plain
        // braced list would have no common type to deduce.
        for (Control* c : std::initializer_list<Control*>{w->txtDayHrEvenOdd[r], w->lblManual[r],
                                                          w->lblInvert[r], w->lblCounter[r]})
            EXPECT_TRUE(c->Enabled());
    }
    for (int t = 0; t < 48; ++t) {
        EXPECT_TRUE(w->txtStartTime[t]->Text().isEmpty());
        EXPECT_EQ(w->txtStartTime[t]->BackColor(), cTimeOFF);
        EXPECT_EQ(w->txtEndTime[t]->BackColor(), cTimeOFF);
    }
}

TEST_F(GroupTest, ShowScheduleOnScreenFillsFromTheRecords) {
    open(false);
    rec(2).DisplayName = QStringLiteral("Pump");
    rec(2).DayHrEvenOdd = QStringLiteral("TH");
    // Manual operation replaces the total time with the word "Manual" in the same label.
    rec(2).Manual = true;
    rec(5).HardStop = true;
    // Index 13 is 2 * 6 + 1, the second start and end pair of relay index 2.
    w->data.StartTime[13] = QStringLiteral("08:00");
    w->data.EndTime[13] = QStringLiteral("09:30");
    w->ShowScheduleOnScreen();
    EXPECT_EQ(w->txtDisplayName[2]->Text(), QStringLiteral("Pump"));
    EXPECT_EQ(w->txtDayHrEvenOdd[2]->Text(), QStringLiteral("TH"));
    EXPECT_EQ(w->txtStartTime[13]->Text(), QStringLiteral("08:00"));
    EXPECT_EQ(w->txtEndTime[13]->Text(), QStringLiteral("09:30"));
    EXPECT_EQ(w->lblTotalTime[2]->Caption(), QStringLiteral("Manual"));
    for (Control* c : std::initializer_list<Control*>{w->txtDayHrEvenOdd[5], w->lblManual[5], w->lblInvert[5],
                                                      w->lblCounter[5]})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    // The neighbour of the stopped relay stays usable, so the hard stop works per group.
    EXPECT_TRUE(w->lblManual[4]->Enabled());
    // The fill raises this flag at its end result, and ShowStatusHint shows nothing until it is
    // set.
    EXPECT_TRUE(w->FlagDisplayReady);
}

class IconTest : public GroupTest {
protected:
    // The file is written as PNG whatever its extension. A failed assertion ends only this helper
    // and not the calling test, though the test is still marked as failed.
    void writeIcon(const QString& name) {
        QDir().mkpath(prefix.driveC(QStringLiteral("icons")));
        QPixmap p(16, 16);
        p.fill(Qt::blue);
        ASSERT_TRUE(p.save(prefix.driveC(QStringLiteral("icons/") + name), "PNG"));
    }
};

TEST_F(IconTest, MissingIconsGiveOneMessageAndKeepTheirPicture) {
    open(false);
    writeIcon(QStringLiteral("ok.png"));
    prefix.writeFile(prefix.driveC(QStringLiteral("icons/empty.ico")), QByteArray());
    rec(0).IconPath = QStringLiteral("c:\\icons\\gone.ico");
    rec(1).IconPath = QStringLiteral("c:\\icons\\empty.ico");
    rec(2).IconPath = QStringLiteral("c:\\icons\\ok.png");
    rec(3).IconPath = QStringLiteral("c:\\icons\\gone too.ico");
    // Copies of a pixmap share their data and cache key until one is changed. Equal keys therefore
    // mean that the very same picture is still there, without comparing pixels.
    const QPixmap before0 = w->imgIDIcon[0]->Picture();
    const QPixmap before2 = w->imgIDIcon[2]->Picture();

    w->LoadRelayIcons(true);
    // Several of the four paths cannot be loaded, but the problems are gathered into one box, and
    // the good file between them is still loaded.
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().title, QStringLiteral("Load Icon Error "));
    EXPECT_EQ(boxes.last().flags, vbExclamation);
    EXPECT_EQ(boxes.last().prompt,
              QStringLiteral("File not found\r\n (4) You Should ReSelect Missing Icons\r\n\r\n"
                             "Then Save your Run File to correct\r\n"
                             "  Schedule Load will comtinue in a moment"));
    EXPECT_EQ(boxes.last().owner, w.data());
    EXPECT_EQ(w->imgIDIcon[0]->Picture().cacheKey(), before0.cacheKey()) << "the default icon stays";
    EXPECT_NE(w->imgIDIcon[2]->Picture().cacheKey(), before2.cacheKey()) << "a good file is loaded";

    boxes.clear();
    // The same bad paths again. The argument alone decides whether the user is told.
    w->LoadRelayIcons(false);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(IconTest, AFileThatIsNoPictureIsReportedWithItsReason) {
    open(false);
    // The file exists and has content, so the failure comes from decoding it. The message
    // therefore opens with a different reason than for a missing file.
    prefix.writeFile(prefix.driveC(QStringLiteral("notes.ico")), QByteArray("not a picture"));
    rec(4).IconPath = QStringLiteral("c:\\notes.ico");
    w->LoadRelayIcons(true);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("Invalid picture\r\n")))
        << boxes.last().prompt.toStdString();
}

TEST_F(GroupTest, StatusHintOnlyOnceTheGroupsAreFilled) {
    open(false);
    // Opening has already set the flag, so it is taken back by hand to get the state before the
    // first fill. The hint must then leave both text and font alone.
    w->FlagDisplayReady = false;
    w->ShowStatusHint(QStringLiteral("Manual"));
    EXPECT_TRUE(w->StatusBar1->PanelText(5).isEmpty());
    EXPECT_EQ(w->StatusBar1->font().pointSizeF(), 8);

    w->FlagDisplayReady = true;
    w->ShowStatusHint(QStringLiteral("Manual"));
    EXPECT_EQ(w->StatusBar1->PanelText(5), QStringLiteral("> Manual <"));
    EXPECT_EQ(w->StatusBar1->font().pointSizeF(), 11);
    EXPECT_TRUE(w->StatusBar1->font().bold());
    EXPECT_TRUE(w->StatusBar1->Panel(2)->font().bold()) << "the whole bar's font";

    // An empty hint is the way to end one: it clears the panel and also restores the small regular
    // font.
    w->ShowStatusHint(QString());
    EXPECT_TRUE(w->StatusBar1->PanelText(5).isEmpty());
    EXPECT_EQ(w->StatusBar1->font().pointSizeF(), 8);
    EXPECT_FALSE(w->StatusBar1->font().bold());
}

TEST_F(GroupTest, DateAndClockPanelsKeepThemselvesCurrent) {
    open(false);
    EXPECT_EQ(w->StatusBar1->PanelText(1), QStringLiteral("06/28/2001"));
    EXPECT_EQ(w->StatusBar1->PanelText(3), QStringLiteral("08:00"));
    // Moves past midnight, so that date and time both change at once. The refresh is called
    // directly, which spares the test from waiting for a timer.
    clock.set(QDateTime(QDate(2001, 6, 29), QTime(0, 1, 0)));
    w->StatusBar1->refreshAutoPanels();
    EXPECT_EQ(w->StatusBar1->PanelText(1), QStringLiteral("06/29/2001"));
    EXPECT_EQ(w->StatusBar1->PanelText(3), QStringLiteral("00:01"));
    EXPECT_TRUE(w->StatusBar1->PanelText(2).isEmpty()) << "the tick's own panel waits for a tick";
}

TEST_F(GroupTest, MainWindowIsReachableWhileItExists) {
    EXPECT_EQ(frmRelay::Instance(), nullptr);
    open(false);
    EXPECT_EQ(frmRelay::Instance(), w.data());
    EXPECT_EQ(w->Name(), QStringLiteral("frmRelay"));
    EXPECT_EQ(w->Owner(), w.data());
    // Destroying the window has to clear the pointer that Instance() returns, or later callers
    // would get a dangling one.
    delete w.data();
    EXPECT_EQ(frmRelay::Instance(), nullptr);
}

} // namespace
} // namespace vx::test
