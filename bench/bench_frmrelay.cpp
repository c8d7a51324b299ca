// SPDX-License-Identifier: MIT
// CPU time of one tick of the main window as the user pays it: the tick, then the event loop
// lays out and paints what changed, on every tick. Beside it the floor: a window of the same size
// with the same controls whose tick shows the time in one opaque label. The two are measured in
// turns, a round of ticks each, on eight relays scheduled with the board on the simulated bus.
// The first case has nothing switching, the clock moving 900 ms a tick; in the second the clock
// moves a second a tick through the same twelve seconds again and again, and four of the relays
// switch on every tick (the figure says how many did).
#include "app/modRelayStructures.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "tests/support/doubles/simbus.h"
#include "windows/frmRelay.h"

#include "bench/benchmain.h"
#include "bench/floorwindow.h"
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <bit>

namespace {

using namespace vx;

// The program's clock, moved by hand. The local time is read as the system clock gives it to a
// tick (no date-time arithmetic), so the benchmark pays for the clock what the program does.
class StepClock : public Clock {
public:
    StepClock() : previous_(&vx::clock()) { setClock(this); }
    ~StepClock() override { setClock(previous_ == this ? nullptr : previous_); }
    QDateTime now() const override {
        return QDateTime(day_, QTime::fromMSecsSinceStartOfDay(int(ms_ % 86400000)));
    }
    std::uint32_t tickCount() const override { return tick_; }
    LocalTime local() const override { return LocalTime{day_, int(ms_ % 86400000 / 1000)}; }
    // The time of day moves by `ms` (back too); the tick counter only goes on, by `tickMs`.
    void advance(int ms, int tickMs) {
        ms_ += ms;
        tick_ += std::uint32_t(tickMs);
    }
    int msOfDay() const { return int(ms_ % 86400000); }

private:
    QDate day_{2001, 6, 28};
    std::int64_t ms_ = 8 * 3600 * 1000;
    std::uint32_t tick_ = 1000000;
    Clock* previous_;
};

constexpr int CycleStart = 8 * 3600;  // 08:00:00
constexpr int CycleSeconds = 12;      // the switching case runs through 08:00:00 to 08:00:11
constexpr int SwitchingRelays = 4;    // relays 0 to 3 switch on every tick of that case
constexpr std::uint16_t Base = 0x300; // the board's output port

// Lets the window lay out and paint what the tick changed, as the event loop does between ticks.
void Paint() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QString Hms(int seconds) {
    return QTime::fromMSecsSinceStartOfDay(seconds * 1000).toString(QStringLiteral("HH:mm:ss"));
}

// Eight relays, every one with its six pairs. A pair holds its relay on strictly between its two
// times, so a pair one second either side of a second holds the relay on for just that second.
// Switching: relays 0 and 2 are on at the even seconds of the cycle, 1 and 3 at the odd ones, so
// each of them switches on every new second, and on the jump from the cycle's end back to its
// start as well; relays 4 to 7 stay on all morning. Not switching: every relay is on all
// morning, with its other pairs in the afternoon.
void Schedule(frmRelay& w, bool switching) {
    for (int r = 0; r < RelaySlotCount; ++r) {
        auto& rec = w.data.ScheduleRecords[static_cast<std::size_t>(r)];
        rec.CounterOn = true;
        rec.DayHrEvenOdd = r == 5 ? QStringLiteral("TH") : QString();
        rec.Invert = r == 6;
        for (int k = 0; k < PairsPerRelay; ++k) {
            const auto t = static_cast<std::size_t>(r * PairsPerRelay + k);
            if (switching && r < SwitchingRelays) {
                const int on = CycleStart + 2 * k + r % 2; // the second this pair holds it on
                w.data.StartTime[t] = Hms(on - 1);
                w.data.EndTime[t] = Hms(on + 1);
            } else {
                w.data.StartTime[t] = Hms(k == 0 ? 7 * 3600 : (13 + k) * 3600);
                w.data.EndTime[t] = Hms(k == 0 ? 12 * 3600 : (13 + k) * 3600 + 1800);
            }
        }
    }
    w.ShowScheduleOnScreen();
}

// The floor window of the same size (floorwindow.h). Its tick shows the time in its one opaque
// clock panel; in the switching case it also changes what the program's tick changes there:
// for each switching relay its light and the two time boxes of the pair that turned on or off
// take the other colour, which repaints them and their group's frame beneath them.
struct FloorWindow {
    explicit FloorWindow(QSize size) : clock(bench::BuildFloorWindow(win, &groups)) {
        win.resize(size);
        win.show();
        Paint();
    }
    // The floor's tick: the time of day into the clock panel, then the paint.
    void tick() {
        ms_ += 900;
        clock->setText(QTime::fromMSecsSinceStartOfDay(ms_ % 86400000).toString(QStringLiteral("HH:mm:ss")));
        Paint();
    }
    // The switching tick, through the same twelve seconds as the program's.
    void switchingTick() {
        const int second = second_++ % CycleSeconds;
        for (int r = 0; r < SwitchingRelays; ++r) {
            bench::FloorGroup& g = groups[std::size_t(r)];
            const bool on = second % 2 == r % 2;
            const int pair = second / 2;
            SetBack(g.labels[0], QPalette::Window, on ? Qt::green : Qt::darkRed);
            SetBack(g.boxes[std::size_t(2 * pair)], QPalette::Base, on ? Qt::cyan : Qt::white);
            SetBack(g.boxes[std::size_t(2 * pair + 1)], QPalette::Base, on ? Qt::cyan : Qt::white);
        }
        tick();
    }
    QMainWindow win;
    std::array<bench::FloorGroup, bench::FloorGroups> groups;
    QLabel* clock;

private:
    static void SetBack(QWidget* w, QPalette::ColorRole role, QColor colour) {
        QPalette p = w->palette();
        p.setColor(role, colour);
        w->setPalette(p);
    }
    int ms_ = 8 * 3600 * 1000;
    int second_ = 0;
};

void BM_WindowTick(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("VORLIX_HOME", home.path().toLocal8Bit());
    vorlixio::SimulatedBus bus;
    bus.install();
    StepClock clock;
    sys::setPendingInputOverride(0);
    const bool switching = state.range(0) != 0;

    ConfigRecord = ConfigRecordType{};
    ConfigRecord.ColorRelayON = 0x00FF00;
    ConfigRecord.ColorTimeON = 0x00FFFF;
    ConfigRecord.ColorManualON = 0xFF00FF;
    ConfigRecord.ColorInputON = 0xFFFF00;
    ConfigRecord.Boards[0].BaseAddress = Base;
    ConfigRecord.Boards[0].InputAddress = Base + 1;

    auto* w = new frmRelay();
    w->Show();
    Paint();
    Schedule(*w, switching);
    w->tmrCheckTime->setEnabled(false);
    FloorWindow floor(w->size());

    long ticks = 0, switched = 0;
    const auto programTick = [&] {
        const std::uint8_t before = bus.latch(Base);
        w->tmrCheckTime_Timer();
        // The program's timer would fire again in 900 ms; here the next tick is called directly.
        w->tmrCheckTime->setEnabled(false);
        switched += std::popcount(unsigned(before ^ bus.latch(Base)));
        ++ticks;
        if (!switching)
            clock.advance(900, 900);
        else if (clock.msOfDay() / 1000 + 1 < CycleStart + CycleSeconds)
            clock.advance(1000, 900);
        else
            clock.advance(-(CycleSeconds - 1) * 1000, 900);
        Paint();
        bus.clearLog();
    };
    for (int i = 0; i < 12; ++i) {
        programTick();
        switching ? floor.switchingTick() : floor.tick();
    }
    ticks = switched = 0;

    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        rounds.run(
            round++, 100, programTick, [&] { switching ? floor.switchingTick() : floor.tick(); },
            bench::ThreadCpuSeconds);
        state.SetIterationTime(rounds.lastProgram());
    }
    rounds.report(state);
    state.counters["relays_switched_per_tick"] = ticks ? double(switched) / double(ticks) : 0;
    w->data.FlagScheduleChanged = false;
    w->Unload(vbFormCode);
    delete w;
    sys::setPendingInputOverride(-1);
}
BENCHMARK(BM_WindowTick)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("switching")
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

VORLIX_BENCHMARK_MAIN()
