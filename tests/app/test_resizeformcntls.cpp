// SPDX-License-Identifier: MIT
// Proportional rescaling of a window's controls and the run-context check.
#include "app/clsExeOrIDE.h"
#include "app/clsResizeFormCntls.h"

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/system.h"
#include "tests/support/paramnames.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace vx {
namespace {

// A window of 3000 x 3000 twips with one label at 300, 600, 900, 1200 (all multiples of 15, so
// the recorded values are exact) and a timer.
class ResizeTest : public ::testing::Test {
protected:
    // Naming the source form records no measures yet. That happens at ReInitialize or, failing
    // that, at the first ScaleControls, so a test can still change the size or the tag beforehand.
    void SetUp() override {
        form = new Form(QStringLiteral("frmScale"));
        form->setClientSizeTwips(3000, 3000);
        label = new Label(form->client(), QStringLiteral("x"));
        label->setName(QStringLiteral("lblX"));
        label->Move(300, 600, 900, 1200);
        timer = new Timer(form, 900);
        helper.setSourceForm(form);
    }
    // Deletes the form alone: the label and the timer were created with the form or its client
    // area as parent.
    void TearDown() override { delete form; }

    // Checks the four measures together, so that one which should have stayed put is caught as
    // well.
    void expectGeometry(double l, double t, double w, double h) {
        EXPECT_DOUBLE_EQ(label->Left(), l);
        EXPECT_DOUBLE_EQ(label->Top(), t);
        EXPECT_DOUBLE_EQ(label->Width(), w);
        EXPECT_DOUBLE_EQ(label->Height(), h);
    }

    // Plain pointers, made anew by SetUp for each test and not valid after TearDown.
    Form* form;
    Label* label;
    Timer* timer;
    clsResizeFormCntls helper;
};

// The flags say which measures should follow the window, in the order top, height, left, width.
// That is not the order in which expectGeometry takes its values.
struct TagCase {
    const char* tag;
    bool t, h, l, w;
};

// GoogleTest finds this by the type's namespace and prints the tag in its messages instead of raw
// bytes.
void PrintTo(const TagCase& c, std::ostream* os) {
    *os << "tag \"" << c.tag << '"';
}

class TagRuleTest : public ResizeTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TagRuleTest, TagChoosesTheMeasuresThatFollowTheWindow) {
    const TagCase c = GetParam();
    // Set before ReInitialize, so the tag is in place when the measures are recorded.
    label->setTag(QString::fromLatin1(c.tag));
    helper.ReInitialize();
    // Twice as wide, one and a half times as high.
    form->setClientSizeTwips(6000, 4500);
    helper.ScaleControls();
    // The width doubles and the height grows by half: 300 becomes 600 and 900 becomes 1800 across,
    // 600 becomes 900 and 1200 becomes 1800 down. Measures without their letter keep the recorded
    // value.
    expectGeometry(c.l ? 600 : 300, c.t ? 900 : 600, c.w ? 1800 : 900, c.h ? 1800 : 1200);

    // Back to the recorded size: everything where it was, no rounding carried over.
    form->setClientSizeTwips(3000, 3000);
    helper.ScaleControls();
    expectGeometry(300, 600, 900, 1200);
}

// The tag counts as a rule if it begins with "@"; then the letters choose, in either case and with
// or without a comma, and "@" alone chooses none. Other tags, "x@TL" among them, let the four
// measures follow.
INSTANTIATE_TEST_SUITE_P(
    Tags, TagRuleTest,
    ::testing::Values(TagCase{"", true, true, true, true}, TagCase{"Caption", true, true, true, true},
                      TagCase{"@TL", true, false, true, false}, TagCase{"@H,W", false, true, false, true},
                      TagCase{"@hw", false, true, false, true}, TagCase{"@", false, false, false, false},
                      TagCase{"@T", true, false, false, false}, TagCase{"x@TL", true, true, true, true}),
    test::ParamNames([](const TagCase& c) { return c.tag; }));

// A line's four measures are its end points: T moves Y1, H Y2, L X1 and W X2.
struct LineCase {
    // Also serves as the name of the test, so it must be unique and made of letters or digits.
    const char* name;
    const char* tag;
    double x1, y1, x2, y2; // after the window grew twice as wide and half as high again
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineRuleTest : public ResizeTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRuleTest, EndPointsFollowTheirLetters) {
    const LineCase& c = GetParam();
    auto* line = new Line(form->client());
    line->setName(QStringLiteral("linX"));
    // Given as X1, Y1, X2, Y2. With both ends following, X goes from 300 and 1500 to 600 and 3000,
    // and Y from 600 and 2400 to 900 and 3600.
    line->setEnds(300, 600, 1500, 2400);
    line->setTag(QString::fromLatin1(c.tag));
    helper.ReInitialize();
    form->setClientSizeTwips(6000, 4500);
    helper.ScaleControls();
    EXPECT_DOUBLE_EQ(line->X1(), c.x1);
    EXPECT_DOUBLE_EQ(line->Y1(), c.y1);
    EXPECT_DOUBLE_EQ(line->X2(), c.x2);
    EXPECT_DOUBLE_EQ(line->Y2(), c.y2);

    // Returning to the first size must bring back the exact end points, including those that never
    // moved.
    form->setClientSizeTwips(3000, 3000);
    helper.ScaleControls();
    EXPECT_DOUBLE_EQ(line->X1(), 300);
    EXPECT_DOUBLE_EQ(line->Y1(), 600);
    EXPECT_DOUBLE_EQ(line->X2(), 1500);
    EXPECT_DOUBLE_EQ(line->Y2(), 2400);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineRuleTest,
                         ::testing::Values(LineCase{"Untagged", "", 600, 900, 3000, 3600},
                                           LineCase{"MarkerAndTMovesOnlyY1", "@T", 300, 900, 1500, 2400},
                                           LineCase{"HeightAndWidthMoveTheSecondEnd", "@H,W", 300, 600, 3000,
                                                    3600},
                                           LineCase{"LowerCaseLeft", "@l", 600, 600, 1500, 2400},
                                           LineCase{"MarkerAlone", "@", 300, 600, 1500, 2400}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ResizeTest, FirstScaleOnlyRecords) {
    form->setClientSizeTwips(6000, 6000);
    // Without a ReInitialize this call takes the present 6000 as its base and moves nothing.
    helper.ScaleControls();
    expectGeometry(300, 600, 900, 1200);
    EXPECT_EQ(helper.RecordedWidth(), 6000);
    form->setClientSizeTwips(3000, 3000);
    helper.ScaleControls();
    // Half the recorded size: 3000 / 6000 turns 300 into 150 and 900 into 450.
    expectGeometry(150, 300, 450, 600);
}

TEST_F(ResizeTest, TimerIsNeverRecorded) {
    helper.ReInitialize();
    // The form holds a label and a timer, but a timer has no place or size to scale, so one entry
    // is expected.
    ASSERT_EQ(helper.RecordedControls().size(), 1u);
    EXPECT_EQ(helper.RecordedControls()[0].control, label);
    form->setClientSizeTwips(6000, 6000);
    helper.ScaleControls();
    EXPECT_EQ(timer->interval(), 900);
    EXPECT_FALSE(timer->Enabled());
}

TEST_F(ResizeTest, MinimizedWindowChangesNothing) {
    form->show();
    QCoreApplication::processEvents();
    helper.ReInitialize();
    // Kept from before minimizing, to work out the expected ratios further down.
    const double recW = helper.RecordedWidth(), recH = helper.RecordedHeight();
    form->setWindowStateVb(vbMinimized);
    form->setClientSizeTwips(6000, 6000);
    QCoreApplication::processEvents();
    // The size has changed by now, so it is the minimized state that must stop the scaling.
    helper.ScaleControls();
    expectGeometry(300, 600, 900, 1200);

    // Restored, it scales from the recorded values to whatever size it has now.
    form->setWindowStateVb(vbNormal);
    form->setClientSizeTwips(6000, 6000);
    QCoreApplication::processEvents();
    helper.ScaleControls();
    // Measured from the window as it is and not taken as 2, since the size it gets after being
    // restored need not be the one asked for.
    const double h = form->ScaleWidth() / recW, v = form->ScaleHeight() / recH;
    // With a ratio of 1 the check below would pass even if nothing had been scaled.
    ASSERT_NE(h, 1.0);
    expectGeometry(300 * h, 600 * v, 900 * h, 1200 * v);
}

TEST_F(ResizeTest, RecordedZeroSizeLeavesThatDirectionAlone) {
    form->setClientSizeTwips(3000, 0);
    helper.ReInitialize();
    ASSERT_EQ(helper.RecordedHeight(), 0);
    form->setClientSizeTwips(6000, 3000);
    helper.ScaleControls();
    // A recorded height of 0 gives no ratio to scale by, so top and height stay, while left and
    // width double with 6000 / 3000.
    expectGeometry(600, 600, 1800, 1200);
}

struct ModuleCase {
    const char* module;
    bool ide;
};

void PrintTo(const ModuleCase& c, std::ostream* os) {
    *os << '"' << c.module << '"';
}

class RunContextTest : public ::testing::TestWithParam<ModuleCase> {
protected:
    // The override would otherwise stay in force for the tests that run afterwards.
    void TearDown() override { sys::setModuleFileNameOverride(QString()); }
};

TEST_P(RunContextTest, DevelopmentBuildIsKnownByTheLastSevenCharacters) {
    sys::setModuleFileNameOverride(QString::fromLatin1(GetParam().module));
    clsExeOrIDE ctx;
    EXPECT_EQ(ctx.RunningInIDE(0), GetParam().ide);
    // The two answers must be opposite for the same module name.
    EXPECT_EQ(ctx.RunningInEXE(0), !GetParam().ide);
}

// Seven characters from the end, "vorlixd" and "vxdebug" mark a development build in either case,
// while "lix.exe" and "\vorlix" do not. A name of exactly seven characters still matches, and
// "orlixd", with six, must be handled without reaching before its start.
INSTANTIATE_TEST_SUITE_P(Modules, RunContextTest,
                         ::testing::Values(ModuleCase{"z:\\usr\\bin\\vorlix", false},
                                           ModuleCase{"c:\\prog\\vorlix.exe", false},
                                           ModuleCase{"C:\\PROG\\VORLIX.EXE", false},
                                           ModuleCase{"z:\\work\\build\\dev\\vorlixd", true},
                                           ModuleCase{"z:\\work\\build\\dev\\VorlixD", true},
                                           ModuleCase{"z:\\tmp\\vxdebug", true}, ModuleCase{"vxdebug", true},
                                           ModuleCase{"orlixd", false}),
                         test::ParamNames([](const ModuleCase& c) { return c.module; }));

} // namespace
} // namespace vx
