// SPDX-License-Identifier: MIT
// CPU time of one tick of the main window as the user pays it: the tick, then the event loop
// lays out and paints what changed, on every tick. Beside it the floor: a window of the same size
// with the same controls whose tick sets one clock label. Eight relays scheduled with the board
// on the simulated bus, the clock moving 900 ms per tick; the first case has nothing switching,
// the second switches relays on and off every few ticks.
#include "app/modRelayStructures.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "tests/support/doubles/simbus.h"
#include "windows/frmRelay.h"

#include "bench/benchmain.h"
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace vx;

// The program's clock moving 900 ms a tick. The local time is read as the system clock gives it
// to a tick (no date-time arithmetic), so the benchmark pays for the clock what the program does.
class StepClock : public Clock {
public:
    StepClock() : previous_(&vx::clock()) { setClock(this); }
    ~StepClock() override { setClock(previous_ == this ? nullptr : previous_); }
    QDateTime now() const override {
        return QDateTime(day_, QTime::fromMSecsSinceStartOfDay(int(ms_ % 86400000)));
    }
    std::uint32_t tickCount() const override { return tick_; }
    LocalTime local() const override { return LocalTime{day_, int(ms_ % 86400000 / 1000)}; }
    void advance(int ms) {
        ms_ += ms;
        tick_ += std::uint32_t(ms);
    }

private:
    QDate day_{2001, 6, 28};
    std::int64_t ms_ = 8 * 3600 * 1000;
    std::uint32_t tick_ = 1000000;
    Clock* previous_;
};

// Lets the window lay out and paint what the tick changed, as the event loop does between ticks.
void Paint() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void BM_FrmRelayTick(benchmark::State& state) {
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
    ConfigRecord.Boards[0].BaseAddress = 0x300;
    ConfigRecord.Boards[0].InputAddress = 0x301;

    auto* w = new frmRelay();
    w->Show();
    Paint();
    for (int r = 0; r < RelaySlotCount; ++r) {
        auto& rec = w->data.ScheduleRecords[static_cast<std::size_t>(r)];
        rec.CounterOn = true;
        rec.DayHrEvenOdd = r == 5 ? QStringLiteral("TH") : QString();
        rec.Invert = r == 3;
        for (int k = 0; k < PairsPerRelay; ++k) {
            const int t = r * PairsPerRelay + k;
            if (switching) {
                // Relays switching on and off at different seconds.
                w->data.StartTime[static_cast<std::size_t>(t)] =
                    QTime(8, k * 2, r).toString(QStringLiteral("HH:mm:ss"));
                w->data.EndTime[static_cast<std::size_t>(t)] =
                    QTime(8, k * 2 + 1, r).toString(QStringLiteral("HH:mm:ss"));
            } else {
                // Every relay scheduled, the first pair holding it on all morning.
                w->data.StartTime[static_cast<std::size_t>(t)] =
                    QTime(k == 0 ? 7 : 13 + k, 0, 0).toString(QStringLiteral("HH:mm:ss"));
                w->data.EndTime[static_cast<std::size_t>(t)] =
                    QTime(k == 0 ? 12 : 13 + k, 30, 0).toString(QStringLiteral("HH:mm:ss"));
            }
        }
    }
    w->ShowScheduleOnScreen();
    w->tmrCheckTime->setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        w->tmrCheckTime_Timer();
        w->tmrCheckTime->setEnabled(false);
        clock.advance(900);
        Paint();
    }

    for (auto _ : state) {
        w->tmrCheckTime_Timer();
        // The program's timer would fire again in 900 ms; here the next tick is called directly.
        w->tmrCheckTime->setEnabled(false);
        clock.advance(900);
        Paint();
    }
    w->data.FlagScheduleChanged = false;
    w->Unload(vbFormCode);
    delete w;
    sys::setPendingInputOverride(-1);
}
BENCHMARK(BM_FrmRelayTick)->Arg(0)->Arg(1)->ArgName("switching")->Unit(benchmark::kMicrosecond);

// The floor window: a main window of the same size with a menu bar, a five-panel status bar and
// eight frames holding the same number of text boxes and labels as a relay group; its tick
// writes the time into one status panel.
void BM_FloorWindowTick(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("VORLIX_HOME", home.path().toLocal8Bit());
    vorlixio::SimulatedBus bus;
    bus.install();
    StepClock clock;
    QSize size;
    {
        ConfigRecord = ConfigRecordType{};
        auto* w = new frmRelay();
        w->Show();
        Paint();
        size = w->size();
        w->Unload(vbFormCode);
        delete w;
    }

    QMainWindow win;
    win.menuBar()->addMenu(QStringLiteral("&File"));
    win.menuBar()->addMenu(QStringLiteral("&Tool"));
    auto* central = new QWidget(&win);
    win.setCentralWidget(central);
    std::vector<QLabel*> panels;
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QStringLiteral("08:00:00"), &win);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // A clock panel of a fixed size, so that its new text asks for no new layout.
        if (i < 4) l->setFixedSize(l->sizeHint());
        win.statusBar()->addWidget(l, i == 4 ? 1 : 0);
        panels.push_back(l);
    }
    for (int g = 0; g < RelaySlotCount; ++g) {
        auto* fra = new QFrame(central);
        fra->setFrameStyle(QFrame::Box);
        fra->setGeometry(3, 3 + g * 41, 505, 41);
        for (int i = 0; i < 15; ++i) {
            auto* e = new QLineEdit(QStringLiteral("08:00:00"), fra);
            e->setGeometry(2 + (i % 8) * 40, 1 + (i / 8) * 20, 40, 18);
        }
        for (int i = 0; i < 7; ++i) {
            auto* l = new QLabel(QStringLiteral("Manual"), fra);
            l->setAutoFillBackground(true);
            l->setGeometry(330 + (i % 4) * 44, 1 + (i / 4) * 20, 42, 18);
        }
    }
    win.resize(size);
    win.show();
    Paint();
    for (auto _ : state) {
        panels[1]->setText(TimeOfDay().toString(QStringLiteral("HH:mm:ss")));
        clock.advance(900);
        Paint();
    }
}
BENCHMARK(BM_FloorWindowTick)->Unit(benchmark::kMicrosecond);

} // namespace

VORLIX_BENCHMARK_MAIN()
