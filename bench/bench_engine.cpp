// One engine tick for board 1 (evaluation, switching through the simulated bus, read-back, state
// texts, the log-line check) and one run file written and read.
#include "app/modRelayStructures.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/winpath.h"
#include "portio/simbus.h"
#include "scheduler/dailylog.h"
#include "scheduler/runfile.h"
#include "scheduler/schedule.h"
#include "scheduler/statetexts.h"
#include "scheduler/switching.h"

#include <QApplication>
#include <QTemporaryDir>
#include "bench/benchmain.h"
#include <benchmark/benchmark.h>

namespace {

using namespace vx;

// Eight relays with every pair filled and a mix of codes, on a board at H300 / H301.
void Schedule(RelayData& d) {
    ConfigRecord = ConfigRecordType{};
    BoardRecord& b = ConfigRecord.Boards[0];
    b.BaseAddress = 0x300;
    b.InputAddress = 0x301;
    b.LogBoard = 1;
    ConfigRecord.LoggingOnOff = true;
    ConfigRecord.LogFilePath = QStringLiteral("c:\\");
    ScheduleInitRecords(d);
    const char* codes[] = {"EO", "TH", "MH", "BH", "3H", "5", "OS", "SS"};
    for (int r = 0; r < 8; ++r) {
        d.ScheduleRecords[r].DayHrEvenOdd = QLatin1String(codes[r]);
        for (int k = 0; k < 6; ++k) {
            d.StartTime[r * 6 + k] = QStringLiteral("%1:05").arg(2 * k + 6, 2, 10, QLatin1Char('0'));
            d.EndTime[r * 6 + k] = QStringLiteral("%1:55").arg(2 * k + 7, 2, 10, QLatin1Char('0'));
        }
    }
}

void Tick(RelayData& d) {
    ScheduleCheckTimeAll(d);
    RelaysApplyWantedState(d);
    BoardBytes outputs{}, inputs{};
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        BoardReadOutputs(d, BoardBaseAddressGet(b), BoardInputAddressGet(b), BoardCntlAddressGet(b),
                         BoardPortConfigGet(b), b, 0, outputs[b]);
        BoardReadInputs(d, BoardBaseAddressGet(b), BoardInputAddressGet(b), BoardCntlAddressGet(b),
                        BoardPortConfigGet(b), b, 0, inputs[b]);
    }
    for (int r = 0; r < RelaySlotCount; ++r)
        d.ScheduleRecords[r].ReadBackState = (outputs[0] >> r) & 1;
    const StateTexts s = StatesToText(outputs), i = StatesToText(inputs);
    LogWriteStateLine(d, s, i);
}

void BM_EngineTick(benchmark::State& state) {
    vorlixio::SimulatedBus bus;
    bus.install();
    TestClock clock(QDateTime(QDate(2001, 6, 28), QTime(9, 30, 0)));
    RelayData d;
    Schedule(d);
    Tick(d); // the first tick writes the minute's log line
    for (auto _ : state) {
        clock.advance(900);
        clock.setTime(QTime(9, 30, 1)); // stay in one minute: the log check, not the write
        Tick(d);
        bus.clearLog();
    }
}
BENCHMARK(BM_EngineTick)->Unit(benchmark::kMicrosecond);

void BM_RunFileWrite(benchmark::State& state) {
    RelayData d;
    Schedule(d);
    for (auto _ : state)
        RunFileWrite(d, QStringLiteral("c:\\"), QStringLiteral("bench.run"));
}
BENCHMARK(BM_RunFileWrite)->Unit(benchmark::kMicrosecond);

void BM_RunFileRead(benchmark::State& state) {
    RelayData d;
    Schedule(d);
    RunFileWrite(d, QStringLiteral("c:\\"), QStringLiteral("bench.run"));
    for (auto _ : state) {
        ScheduleInitRecords(d);
        benchmark::DoNotOptimize(RunFileRead(d, QStringLiteral("c:\\"), QStringLiteral("bench.run"), true));
    }
}
BENCHMARK(BM_RunFileRead)->Unit(benchmark::kMicrosecond);

} // namespace

VORLIX_BENCHMARK_MAIN()
