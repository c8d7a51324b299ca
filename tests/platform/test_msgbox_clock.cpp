// SPDX-License-Identifier: MIT
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "tests/support/doubles/scriptedmsgbox.h"
#include "tests/support/doubles/testclock.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(MsgBox, ScriptedHostAnswersFromItsQueueThenWithTheDefaultButton) {
    ScriptedMsgBoxHost boxes;
    // One answer is queued, so only the first box uses it. The second falls back to its default,
    // the second button, which is No; the third names no default and gets its first button, OK.
    boxes.answer(vbCancel);
    EXPECT_EQ(MsgBox(QStringLiteral("Save File?"), vbYesNoCancel + vbQuestion + vbDefaultButton2), vbCancel);
    EXPECT_EQ(MsgBox(QStringLiteral("Save File?"), vbYesNoCancel + vbQuestion + vbDefaultButton2), vbNo);
    EXPECT_EQ(
        MsgBox(QStringLiteral("x"), vbOKCancel + vbCritical, QStringLiteral("Vorlix is not Configured!")),
        vbOK);
    // Stops the test here if a box is missing, since the checks below index the list.
    ASSERT_EQ(boxes.count(), 3u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Vorlix"))
        << "a box given no title shows the application title";
    // The flags are one sum of buttons, icon and default; each part must be read back without the
    // others.
    EXPECT_EQ(boxes.shown()[0].icon(), vbQuestion);
    EXPECT_EQ(boxes.shown()[0].buttons(), (std::vector<int>{vbYes, vbNo, vbCancel}));
    EXPECT_EQ(boxes.shown()[2].title, QStringLiteral("Vorlix is not Configured!"));
    EXPECT_EQ(boxes.shown()[2].icon(), vbCritical);
}

// Enter answers with the button the flags name as default; one past the box's buttons names
// its first.
TEST(MsgBox, TheDefaultButtonIsTheOneTheFlagsName) {
    const struct {
        int flags;
        int answer;
    } cases[] = {
        {vbYesNoCancel, vbYes},
        {vbYesNoCancel + vbDefaultButton2, vbNo},
        {vbYesNoCancel + vbDefaultButton3, vbCancel},
        {vbAbortRetryIgnore + vbDefaultButton3, vbIgnore},
        {vbOKCancel + vbDefaultButton2, vbCancel},
        {vbOKCancel + vbDefaultButton3, vbOK},
        {vbOKOnly + vbDefaultButton2, vbOK},
    };
    for (const auto& c : cases) {
        // A new host for each case has no queued answers, so the result comes from the flags
        // alone. OK and Cancel with the third button as default has no such button and gives OK.
        ScriptedMsgBoxHost boxes;
        EXPECT_EQ(MsgBox(QStringLiteral("x"), c.flags), c.answer) << c.flags;
    }
}

TEST(MsgBox, HostsNestAndRestore) {
    ScriptedMsgBoxHost outer;
    {
        // While it lives, the inner host takes the boxes; when it goes, the outer one is in charge
        // again. The outer count of 1 shows that it never saw the inner box.
        ScriptedMsgBoxHost inner;
        MsgBox(QStringLiteral("inner"));
        EXPECT_EQ(inner.count(), 1u);
    }
    MsgBox(QStringLiteral("outer"));
    EXPECT_EQ(outer.count(), 1u);
    EXPECT_EQ(outer.last().prompt, QStringLiteral("outer"));
}

// The Qt box is at least as wide as its title in the title bar's bold face plus the title bar's
// own buttons, so that a window manager does not cut the title ("Load T... Error").
TEST(MsgBox, TheQtBoxIsWideEnoughForItsTitle) {
    struct Case {
        const char* title;
        const char* prompt;
        int flags;
    } cases[] = {
        {"Load Time Array Error", "Input past end of file", vbExclamation},
        {"Unable to Create Restart File!", "Restart Capability will be Disabled", vbExclamation},
        {"System is Paused (All board 1 Relays are OFF)", "When you are ready to Continue, press 'OK' ",
         vbOKOnly},
        {"Select a Current File", "File Load Version Error", vbExclamation},
    };
    // The host is global, so the one in place is remembered and put back at the end for the tests
    // that follow.
    MsgBoxHost* const previous = &msgBoxHost();
    setMsgBoxHost(nullptr); // the Qt host
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        int width = 0;
        QTimer poll;
        // MsgBox does not return until its box is closed, so the box is measured and closed from a
        // timer that runs in the box's own event loop. A tick that comes before the box is up does
        // nothing, and the next one tries again.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                width = box->frameGeometry().width();
                box->done(0);
            }
        });
        poll.start(10);
        MsgBox(QString::fromLatin1(c.prompt), vbOKOnly + c.flags, QString::fromLatin1(c.title));
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // Three title bar heights stand for the room its buttons take. If no box was ever seen the
        // width is still 0 and this fails.
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(c.title)) + 3 * bar);
    }
    setMsgBoxHost(previous);
}

TEST(Clock, TestClockSetsTimeAndTicksAndTickDiffSurvivesTheWrap) {
    // The tick count starts 256 ms before it wraps to 0, so the advance of 900 carries it across,
    // to 644. The time goes from 8:00:00.700 to 8:00:01.600 and reads as 8:00:01.
    TestClock clock(QDateTime(QDate(2001, 6, 28), QTime(8, 0, 0, 700)), 0xFFFFFF00u);
    EXPECT_EQ(TimeOfDay(), QTime(8, 0, 0)) << "whole seconds";
    clock.advance(900);
    EXPECT_EQ(TimeOfDay(), QTime(8, 0, 1));
    EXPECT_EQ(GetTickCount(), static_cast<std::uint32_t>(0xFFFFFF00u + 900u));
    // A plain comparison would call 644 earlier than the start. The signed difference is 900, and
    // negative when the arguments are swapped.
    EXPECT_GT(tickDiff(0xFFFFFF00u, GetTickCount()), 0) << "later across the wrap";
    EXPECT_LT(tickDiff(GetTickCount(), 0xFFFFFF00u), 0);
    // Crossing the middle of the range, where the top bit changes, must not disturb the difference
    // either: it is 32.
    EXPECT_EQ(tickDiff(0x7FFFFFF0u, 0x80000010u), 0x20);
}

} // namespace
} // namespace vx
