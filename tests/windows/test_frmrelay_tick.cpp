// SPDX-License-Identifier: MIT
// The tick of the main window: switching through the bus, the redraw of lights, time boxes,
// code boxes and labels, input counting, the State menu, the log and the clock display.
#include "tests/support/frmrelay_fixture.h"

#include "platform/winpath.h"
#include "scheduler/dailylog.h"
#include "tests/support/eventcounter.h"
#include "tests/support/paramnames.h"
#include "windows/frmTime.h"

#include <QFile>
#include <QTimer>

namespace vx::test {
namespace {

// Runs the main window's timer tick under a test clock and a simulated bus, and checks what one
// tick leaves on the port, in the relay records and on the widgets. A typical test sets
// ConfigRecord, opens the window, writes times straight into the window's data, sets the clock and
// ticks. The window must be open before times are written, since they go into its own data. Later
// tests let a command run from inside a tick, to see that the outer tick copes with a nested tick
// or a closed window.
class TickTest : public RelayWindowTest {
protected:
    // Relay and pair both count from 0, with six pairs to a relay: schedule(2, ..., 3) writes
    // index 2 * 6 + 3 = 15, which is the relay's fourth pair. A pair above 5 would land in the
    // next relay's times.
    void schedule(int relay, const char* start, const char* end, int pair = 0) {
        w->data.StartTime[static_cast<std::size_t>(relay * 6 + pair)] = QString::fromLatin1(start);
        w->data.EndTime[static_cast<std::size_t>(relay * 6 + pair)] = QString::fromLatin1(end);
    }
    // Moves the clock without ticking, so nothing in the window changes until the next tick().
    void at(int h, int m, int s) { clock.setTime(QTime(h, m, s)); }
};

TEST_F(TickTest, SwitchesThroughTheBusAndColoursLightsAndTimeBoxes) {
    open();
    schedule(0, "07:00", "09:00");
    schedule(2, "07:30", "07:45");
    // Relay 2 gets two pairs so that at 08:00 one is over and the other is running. The relay must
    // be on because of the second, while the boxes of the first stay grey.
    schedule(2, "07:55", "08:10", 3);
    at(8, 0, 0);
    tick();
    // Relays 0 and 2 on, the others off, as the port and as the lights show.
    EXPECT_EQ(bus.latch(TestBase), 0x05);
    for (int r = 0; r < 8; ++r) {
        const bool on = r == 0 || r == 2;
        EXPECT_EQ(w->shpOnOffLight[r]->BackColor(), on ? cRelayON : cRelayOFF) << "relay " << r;
        EXPECT_EQ(rec(r).ReadBackState, on ? 1 : 0) << "relay " << r;
    }
    EXPECT_EQ(w->txtStartTime[0]->BackColor(), cTimeON);
    EXPECT_EQ(w->txtEndTime[0]->BackColor(), cTimeON);
    EXPECT_EQ(w->txtStartTime[12]->BackColor(), cTimeOFF); // relay 2, pair 1 is over
    EXPECT_EQ(w->txtStartTime[15]->BackColor(), cTimeON);  // relay 2, pair 4 is on
    EXPECT_EQ(w->txtEndTime[15]->BackColor(), cTimeON);
    EXPECT_EQ(w->mnuStateDisplayState[0]->Caption(), QStringLiteral("RelayState 1 : 1 - 3 - - - - -"));

    // The pair ends: the next tick switches off and greys the boxes again.
    at(9, 0, 1);
    // 09:00:01 is past the end of relay 0's pair and of relay 2's last pair at 08:10, so the whole
    // latch falls from 0x05 to 0.
    tick();
    EXPECT_EQ(bus.latch(TestBase), 0x00);
    EXPECT_EQ(w->shpOnOffLight[0]->BackColor(), cRelayOFF);
    EXPECT_EQ(w->txtStartTime[0]->BackColor(), cTimeOFF);
    EXPECT_EQ(w->txtEndTime[0]->BackColor(), cTimeOFF);
}

// One code, the pair that is marked active (counted from 0) and whether the code box must light
// for it. The pair's own time boxes are expected to light in every case.
struct CodeCase {
    const char* code;
    int activePair;
    bool codeBoxLit;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of CodeCase.
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << "code \"" << c.code << "\" pair " << c.activePair;
}

class CodeBoxTest : public TickTest, public ::testing::WithParamInterface<CodeCase> {};

// PairOn is set by hand and the redraw is called directly. A tick would evaluate the schedule
// first, and these pairs have no times written for them.
TEST_P(CodeBoxTest, CodeBoxShowsTheActivityOfThePairsItsCodeActsOn) {
    const CodeCase c = GetParam();
    open();
    // Taken before the redraw, because a code that does not act on the pair must leave the box at
    // whatever colour it had.
    const std::int32_t before = w->txtDayHrEvenOdd[1]->BackColor();
    rec(1).DayHrEvenOdd = QString::fromLatin1(c.code);
    w->data.PairOn[static_cast<std::size_t>(6 + c.activePair)] = true;
    w->DisplayRelayStates({0});
    EXPECT_EQ(w->txtDayHrEvenOdd[1]->BackColor(), c.codeBoxLit ? cTimeON : before);
    EXPECT_EQ(w->txtStartTime[static_cast<std::size_t>(6 + c.activePair)]->BackColor(), cTimeON);

    // Nothing in the redraw gives the code box its colour back when the pair ends.
    w->data.PairOn[static_cast<std::size_t>(6 + c.activePair)] = false;
    w->DisplayRelayStates({0});
    EXPECT_EQ(w->txtDayHrEvenOdd[1]->BackColor(), c.codeBoxLit ? cTimeON : before);
    EXPECT_EQ(w->txtStartTime[static_cast<std::size_t>(6 + c.activePair)]->BackColor(), cTimeOFF);
}

// The 3H rows mark the boundary: pairs 0 to 2 light the code box and pair 3 does not. For TH and
// 15, pair 0 lights it and pair 1 already does not.
INSTANTIATE_TEST_SUITE_P(Codes, CodeBoxTest,
                         ::testing::Values(CodeCase{"TH", 0, true}, CodeCase{"MH", 0, true},
                                           CodeCase{"BH", 0, true}, CodeCase{"3H", 0, true},
                                           CodeCase{"3H", 1, true}, CodeCase{"3H", 2, true},
                                           CodeCase{"3H", 3, false}, CodeCase{"TH", 1, false},
                                           CodeCase{"15", 0, true}, CodeCase{"15", 1, false},
                                           CodeCase{"ED", 0, false}, CodeCase{"EO", 0, false},
                                           CodeCase{"", 0, false}),
                         test::ParamNames([](const CodeCase& c) {
                             const std::string code = *c.code ? c.code : "NoCode";
                             return code + "_Pair" + std::to_string(c.activePair);
                         }));

// The three flags set on a relay, with the label text and the two label colours expected after one
// tick.
struct FlagCase {
    bool manual, invert, stop;
    const char* caption; // nullptr: the total on-time text
    std::int32_t manualColor, invertColor;
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << "manual " << c.manual << " invert " << c.invert << " stop " << c.stop;
}

class FlagCaptionTest : public TickTest, public ::testing::WithParamInterface<FlagCase> {};

// The flags are set on relay 4 while its pair is running at 08:00, so the schedule alone would
// have it on. With stop set, the Manual and Invert labels must show their off colour even when
// those flags are true.
TEST_P(FlagCaptionTest, TotalTimeLabelShowsTheOverridingFlags) {
    const FlagCase c = GetParam();
    open();
    schedule(4, "07:00", "09:00");
    rec(4).Manual = c.manual;
    rec(4).Invert = c.invert;
    rec(4).HardStop = c.stop;
    at(8, 0, 0);
    tick();
    // Without an overriding flag the label must equal the relay's own TotalTimeText as it stands
    // after the tick, so the expected text is read from the record and not written out here.
    EXPECT_EQ(w->lblTotalTime[4]->Caption(),
              c.caption ? QString::fromLatin1(c.caption) : rec(4).TotalTimeText);
    EXPECT_EQ(w->lblManual[4]->BackColor(), c.manualColor);
    EXPECT_EQ(w->lblInvert[4]->BackColor(), c.invertColor);
    if (c.stop) {
        EXPECT_EQ(w->lblTotalTime[4]->BackColor(), 255);
        EXPECT_EQ(w->txtDayHrEvenOdd[4]->BackColor(), cManualOFF);
        // Relay 4 is bit 4 of the latch, 1 << 4 = 0x10. The other bits are masked out.
        EXPECT_EQ(bus.latch(TestBase) & 0x10, 0) << "a stopped relay is off";
    } else {
        EXPECT_EQ(w->lblTotalTime[4]->BackColor(), cTTimeBkgrnd);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, FlagCaptionTest,
                         ::testing::Values(FlagCase{false, false, false, nullptr, cManualOFF, cManualOFF},
                                           FlagCase{true, false, false, ">Manual<", cManualON, cManualOFF},
                                           FlagCase{false, true, false, " Invert ", cManualOFF, cManualON},
                                           FlagCase{true, true, false, ">Invr-Man<", cManualON, cManualON},
                                           FlagCase{true, true, true, "> STOP <", cManualOFF, cManualOFF},
                                           FlagCase{false, false, true, "> STOP <", cManualOFF, cManualOFF}),
                         test::ParamNames([](const FlagCase& c) {
                             // The names of the set flags are joined, so all three give
                             // ManualInvertStop. With none set the result would be empty, which
                             // GoogleTest does not accept as a test name, hence NoFlag.
                             const std::string flags = std::string(c.manual ? "Manual" : "") +
                                                       (c.invert ? "Invert" : "") + (c.stop ? "Stop" : "");
                             return flags.empty() ? std::string("NoFlag") : flags;
                         }));

// No time is set here, so the clock the fixture starts with has to lie between 07:00 and 09:00 for
// the three relays to be on.
TEST_F(TickTest, StateMenuShowsRelaysAndInputsInEmulation) {
    ConfigRecord.RunNoBoards = true;
    open();
    for (int r : {0, 3, 7})
        schedule(r, "07:00", "09:00");
    tick();
    EXPECT_EQ(w->mnuStateDisplayState[0]->Caption(), QStringLiteral("RelayState 1 : 1 - - 4 - - - 8"));
    // In emulation the outputs read back as the inputs.
    EXPECT_EQ(w->mnuStateDisplayInput[0]->Caption(), QStringLiteral("Inputstate 1 : 1 - - 4 - - - 8"));
    EXPECT_EQ(w->lblCounter[3]->BackColor(), cInputON);
    EXPECT_EQ(w->lblCounter[4]->BackColor(), cInputOFF);
    EXPECT_TRUE(bus.log().empty()) << "emulation touches no port";
}

// Relay 1 runs from second 0 to 20 and relay 6 from 10 to 30, shown as 2 and 7 because the menu
// counts from 1. The samples pass through one on, both on, the other on and none on. Seconds 16
// and 36 repeat the state before them, so a tick without a change must keep the text.
TEST_F(TickTest, StateMenuFollowsEveryChangeOfTheRegisters) {
    ConfigRecord.RunNoBoards = true;
    open();
    schedule(1, "08:00:00", "08:00:20");
    schedule(6, "08:00:10", "08:00:30");
    const std::vector<std::pair<int, const char*>> seconds = {
        {5, "- 2 - - - - - -"},  {15, "- 2 - - - - 7 -"}, {16, "- 2 - - - - 7 -"},
        {25, "- - - - - - 7 -"}, {35, "- - - - - - - -"}, {36, "- - - - - - - -"}};
    for (const auto& [s, text] : seconds) {
        at(8, 0, s);
        tick();
        EXPECT_EQ(w->mnuStateDisplayState[0]->Caption(),
                  QStringLiteral("RelayState 1 : ") + QLatin1String(text))
            << "08:00:" << s;
        EXPECT_EQ(w->mnuStateDisplayInput[0]->Caption(),
                  QStringLiteral("Inputstate 1 : ") + QLatin1String(text))
            << "08:00:" << s;
    }
    // A manual switch redraws the menu at once, between ticks.
    w->mnuStateMan[0].On[2]->Click();
    EXPECT_EQ(w->mnuStateDisplayState[0]->Caption(), QStringLiteral("RelayState 1 : - - 3 - - - - -"));
}

// A second of the clock repaints its status-bar panel, and neither the bar nor the window under
// it: one paint where the window's tick changes nothing else.
TEST_F(TickTest, ClockPanelPaintsAloneOnATick) {
    // The first tick and the two event calls flush the paints left over from opening the window.
    // The counters are created after that, so they see just the three ticks that follow.
    open();
    at(8, 0, 0);
    tick();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EventCounter panel(w->StatusBar1->Panel(2), QEvent::Paint), bar(w->StatusBar1, QEvent::Paint),
        form(w, QEvent::Paint);
    for (int s = 1; s <= 3; ++s) {
        at(8, 0, s);
        tick();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The counter is never reset, so after the tick at second s it must stand at exactly s:
        // one paint per tick.
        EXPECT_EQ(panel.count, s) << "08:00:0" << s;
    }
    EXPECT_EQ(w->StatusBar1->PanelText(2), QStringLiteral("08:00:03"));
    EXPECT_EQ(bar.count, 0);
    EXPECT_EQ(form.count, 0);
}

// An edge is a low reading followed by a high one in a later tick. The first part reads high,
// high, low, high, high, which makes one edge and a count of 1.
TEST_F(TickTest, CountsRisingInputEdgesUpTo32000) {
    open();
    rec(5).CounterOn = true;
    // Relay 5's input is bit 5, 0x20. Every call includes a tick, so a level is read once per
    // call.
    const auto input = [&](bool high) {
        bus.setInput(TestInput, high ? 0x20 : 0x00);
        tick();
    };
    // High at the first read after a reset is no edge.
    input(true);
    EXPECT_EQ(rec(5).InputCount, 0);
    EXPECT_EQ(w->lblCounter[5]->Caption(), QStringLiteral("Counter"));
    EXPECT_EQ(w->lblCounter[5]->BackColor(), cInputON);
    input(true);
    input(false);
    EXPECT_EQ(w->lblCounter[5]->BackColor(), cInputOFF);
    input(true);
    input(true);
    EXPECT_EQ(rec(5).InputCount, 1);
    EXPECT_EQ(w->lblCounter[5]->Caption(), QStringLiteral("1"));

    // Starting one below the limit saves 31999 edges. The next edge gives 32000, and the one after
    // it must leave the count there.
    rec(5).InputCount = 31999;
    input(false);
    input(true);
    EXPECT_EQ(w->lblCounter[5]->Caption(), QStringLiteral("32000"));
    input(false);
    input(true);
    EXPECT_EQ(rec(5).InputCount, 32000);

    // A relay that does not count keeps its caption.
    EXPECT_EQ(rec(4).InputCount, 0);
    EXPECT_EQ(w->lblCounter[4]->Caption(), QStringLiteral("Counter"));
}

TEST_F(TickTest, WritesOneStateLinePerMinute) {
    ConfigRecord.LoggingOnOff = true;
    ConfigRecord.LogFilePath = QStringLiteral("c:\\");
    ConfigRecord.Boards[0].LogBoard = 1;
    open();
    schedule(1, "07:00", "09:00");
    at(8, 5, 10);
    // 150 ticks of 900 ms: 08:05:10 to 08:07:24, three clock minutes.
    for (int i = 0; i < 150; ++i) {
        tick();
        // The clock moves after the tick, so the first tick runs at exactly 08:05:10, the time the
        // first line must carry. The step does not divide a minute evenly: the first tick in 08:07
        // comes 123 * 0.9 = 110.7 s after the start, and the last line is matched by its minute
        // alone.
        clock.advance(900);
    }
    QFile f(winpath::toHost(LogFileNameGet()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Empty parts are skipped because a line break at the end of the file would otherwise count as
    // a fourth line.
    const QStringList lines =
        QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("08:05:10"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("<- 2 - - - - - ->"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("08:07:"))) << lines[2].toStdString();
}

// Relay 0's pair ends at 08:00:30, while the window is minimized. The tick at 08:00:40 must switch
// it off and grey its light, yet both clock displays keep 08:00:10 until the first tick after the
// window is restored.
TEST_F(TickTest, MinimizedWindowKeepsSwitchingButStopsTheClockDisplay) {
    ConfigRecord.TimeWindowOn = true;
    open();
    schedule(0, "08:00:00", "08:00:30");
    at(8, 0, 10);
    tick();
    EXPECT_EQ(w->StatusBar1->PanelText(2), QStringLiteral("08:00:10"));
    ASSERT_NE(frmTime::Instance(), nullptr) << "the tick loads the clock window";
    EXPECT_FALSE(frmTime::Instance()->isVisible()) << "loaded, not shown";
    EXPECT_EQ(frmTime::Instance()->lblTime->Caption(), QStringLiteral("Time: 08:00:10"));
    EXPECT_EQ(bus.latch(TestBase), 0x01);

    w->setWindowStateVb(vbMinimized);
    at(8, 0, 40);
    tick();
    EXPECT_EQ(bus.latch(TestBase), 0x00) << "still switching";
    EXPECT_EQ(w->shpOnOffLight[0]->BackColor(), cRelayOFF);
    EXPECT_EQ(w->StatusBar1->PanelText(2), QStringLiteral("08:00:10"));
    EXPECT_EQ(frmTime::Instance()->lblTime->Caption(), QStringLiteral("Time: 08:00:10"));

    w->setWindowStateVb(vbNormal);
    at(8, 0, 50);
    tick();
    EXPECT_EQ(w->StatusBar1->PanelText(2), QStringLiteral("08:00:50"));
    EXPECT_EQ(frmTime::Instance()->lblTime->Caption(), QStringLiteral("Time: 08:00:50"));
}

// The override makes the tick believe input is pending, so it runs events midway and the zero
// timer fires inside it. The flag starts as true, so the test also fails if the lambda never runs.
TEST_F(TickTest, TickStopsItsTimerAndStartsItAgain) {
    open();
    bool enabledInside = true;
    sys::setPendingInputOverride(1);
    QTimer::singleShot(0, w, [&] { enabledInside = w->tmrCheckTime->Enabled(); });
    tick();
    EXPECT_FALSE(enabledInside);
    EXPECT_TRUE(w->tmrCheckTime->Enabled());
}

TEST_F(TickTest, NestedTickThroughPendingInputLeavesAConsistentState) {
    open();
    schedule(6, "07:00", "09:00");
    rec(6).CounterOn = true;
    bus.setInput(TestInput, 0x00);
    // This tick reads the input low, so that the high level set next is a real edge. Without it
    // the high would be the first reading, which does not count.
    tick();
    bus.setInput(TestInput, 0x40);
    // A command run from the pending input (Force Time Check) ticks inside the tick.
    sys::setPendingInputOverride(1);
    int nested = 0;
    QTimer::singleShot(0, w, [&] {
        ++nested;
        // Cleared before the nested tick, so that this one does not run pending events in its
        // turn.
        sys::setPendingInputOverride(0);
        w->tmrCheckTime_Timer();
    });
    tick();
    EXPECT_EQ(nested, 1);
    // Both the outer and the nested tick run with the input high, but they must share the one edge
    // between them.
    EXPECT_EQ(rec(6).InputCount, 1) << "one edge counted once";
    EXPECT_EQ(w->lblCounter[6]->Caption(), QStringLiteral("1"));
    EXPECT_EQ(bus.latch(TestBase), 0x40);
    EXPECT_EQ(rec(6).ReadBackState, 1);
    EXPECT_EQ(w->mnuStateDisplayState[0]->Caption(), QStringLiteral("RelayState 1 : - - - - - - 7 -"));
    EXPECT_TRUE(w->tmrCheckTime->Enabled());
}

// At 08:30 relay 0's pair is still running, so an outer tick that went on to switch after the exit
// would put 0x01 back on the port. The timer must stay off too, although a tick normally enables
// it again at its end.
TEST_F(TickTest, WindowClosedFromPendingInputIsNotSwitchedOnAgain) {
    ConfigRecord.Boards[0].ResetOnExit = 1;
    open();
    schedule(0, "07:00", "09:00");
    tick();
    ASSERT_EQ(bus.latch(TestBase), 0x01);
    at(8, 30, 0);
    sys::setPendingInputOverride(1);
    QTimer::singleShot(0, w, [&] { w->frmRelay_mnuFileExit_Click(); });
    bus.clearLog();
    tick();
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_EQ(bus.latch(TestBase), 0x00) << "the closed program leaves its relays off";
    EXPECT_FALSE(w->tmrCheckTime->Enabled());
}

} // namespace
} // namespace vx::test
