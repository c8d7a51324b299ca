// CPU time of one tick of the main window: all eight relays scheduled, the window shown
// offscreen, the board on the simulated bus. Every tick rewrites every colour and caption.
#include "app/modRelayStructures.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "portio/simbus.h"
#include "windows/frmRelay.h"

#include <QApplication>
#include <QTemporaryDir>
#include "bench/benchmain.h"
#include <benchmark/benchmark.h>

namespace {

using namespace vx;

void BM_FrmRelayTick(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("VORLIX_HOME", home.path().toLocal8Bit());
    vorlixio::SimulatedBus bus;
    bus.install();
    TestClock clock(QDateTime(QDate(2001, 6, 28), QTime(8, 0, 0)));
    sys::setPendingInputOverride(0);

    ConfigRecord = ConfigRecordType{};
    ConfigRecord.ColorRelayON = 0x00FF00;
    ConfigRecord.ColorTimeON = 0x00FFFF;
    ConfigRecord.ColorManualON = 0xFF00FF;
    ConfigRecord.ColorInputON = 0xFFFF00;
    ConfigRecord.Boards[0].BaseAddress = 0x300;
    ConfigRecord.Boards[0].InputAddress = 0x301;
    ConfigRecord.RunNoBoards = state.range(0) != 0;

    auto* w = new frmRelay();
    w->Show();
    QCoreApplication::processEvents();
    for (int r = 0; r < RelaySlotCount; ++r) {
        auto& rec = w->data.ScheduleRecords[static_cast<std::size_t>(r)];
        rec.CounterOn = true;
        rec.DayHrEvenOdd = r == 5 ? QStringLiteral("TH") : QString();
        rec.Invert = r == 3;
        // Relays switching on and off at different seconds, so the tick really switches.
        for (int k = 0; k < PairsPerRelay; ++k) {
            const int t = r * PairsPerRelay + k;
            w->data.StartTime[static_cast<std::size_t>(t)] =
                QTime(8, k * 2, r).toString(QStringLiteral("HH:mm:ss"));
            w->data.EndTime[static_cast<std::size_t>(t)] =
                QTime(8, k * 2 + 1, r).toString(QStringLiteral("HH:mm:ss"));
        }
    }
    w->ShowScheduleOnScreen();
    w->tmrCheckTime->setEnabled(false);

    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            w->tmrCheckTime_Timer();
            clock.advance(900);
        }
        // Let the window repaint what changed, as the event loop would between ticks.
        QCoreApplication::processEvents();
    }
    state.counters["us_per_tick"] = benchmark::Counter(
        1000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    w->data.FlagScheduleChanged = false;
    w->Unload(vbFormCode);
    delete w;
    sys::setPendingInputOverride(-1);
}
BENCHMARK(BM_FrmRelayTick)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("emulation")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

VORLIX_BENCHMARK_MAIN()
