// SPDX-License-Identifier: MIT
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "tests/support/doubles/scriptedmsgbox.h"
#include "tests/support/doubles/testclock.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(MsgBox, ScriptedHostAnswersFromItsQueueThenWithTheDefaultButton) {
    ScriptedMsgBoxHost boxes;
    boxes.answer(vbCancel);
    EXPECT_EQ(MsgBox(QStringLiteral("Save File?"), vbYesNoCancel + vbQuestion + vbDefaultButton2), vbCancel);
    EXPECT_EQ(MsgBox(QStringLiteral("Save File?"), vbYesNoCancel + vbQuestion + vbDefaultButton2), vbNo);
    EXPECT_EQ(
        MsgBox(QStringLiteral("x"), vbOKCancel + vbCritical, QStringLiteral("Vorlix is not Configured!")),
        vbOK);
    ASSERT_EQ(boxes.count(), 3u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Vorlix"))
        << "a box given no title shows the application title";
    EXPECT_EQ(boxes.shown()[0].icon(), vbQuestion);
    EXPECT_EQ(boxes.shown()[0].buttons(), (std::vector<int>{vbYes, vbNo, vbCancel}));
    EXPECT_EQ(boxes.shown()[2].title, QStringLiteral("Vorlix is not Configured!"));
    EXPECT_EQ(boxes.shown()[2].icon(), vbCritical);
}

TEST(MsgBox, HostsNestAndRestore) {
    ScriptedMsgBoxHost outer;
    {
        ScriptedMsgBoxHost inner;
        MsgBox(QStringLiteral("inner"));
        EXPECT_EQ(inner.count(), 1u);
    }
    MsgBox(QStringLiteral("outer"));
    EXPECT_EQ(outer.count(), 1u);
    EXPECT_EQ(outer.last().prompt, QStringLiteral("outer"));
}

TEST(Clock, TestClockSetsTimeAndTicksAndTickDiffSurvivesTheWrap) {
    TestClock clock(QDateTime(QDate(2001, 6, 28), QTime(8, 0, 0, 700)), 0xFFFFFF00u);
    EXPECT_EQ(TimeOfDay(), QTime(8, 0, 0)) << "whole seconds";
    clock.advance(900);
    EXPECT_EQ(TimeOfDay(), QTime(8, 0, 1));
    EXPECT_EQ(GetTickCount(), static_cast<std::uint32_t>(0xFFFFFF00u + 900u));
    EXPECT_GT(tickDiff(0xFFFFFF00u, GetTickCount()), 0) << "later across the wrap";
    EXPECT_LT(tickDiff(GetTickCount(), 0xFFFFFF00u), 0);
    EXPECT_EQ(tickDiff(0x7FFFFFF0u, 0x80000010u), 0x20);
}

} // namespace
} // namespace vx
