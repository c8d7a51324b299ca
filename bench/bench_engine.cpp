// SPDX-License-Identifier: MIT
// One engine tick for board 1 (evaluation, switching through the simulated bus, read-back, state
// texts, the log-line check) on the system clock, as the program runs it, beside the floor: the
// same pairs already in seconds turned into eight bits and one read-modify-write of the output
// port, with one local-time read. Also one run file written beside one atomic write of its
// bytes, and read beside reading its lines. Program and floor take turns, round by round.
#include "app/modRelayStructures.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/winpath.h"
#include "scheduler/dailylog.h"
#include "scheduler/runfile.h"
#include "scheduler/schedule.h"
#include "scheduler/statetexts.h"
#include "scheduler/switching.h"
#include "tests/support/doubles/simbus.h"

#include "bench/benchmain.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

// Counts the heap allocations of the whole program (Qt's strings included, which go to malloc
// directly), so a benchmark can show how many one tick makes.
namespace {
std::atomic<long> allocations{0};
}
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}

namespace {

using namespace vx;

// Eight relays a board with every pair filled and a mix of codes, on boards at H300 / H301,
// H310 / H311 and so on; boards beyond `boards` are left without ports.
void Schedule(RelayData& d, int boards = 1) {
    ConfigRecord = ConfigRecordType{};
    for (int n = 0; n < boards; ++n) {
        BoardRecord& b = ConfigRecord.Boards[static_cast<std::size_t>(n)];
        b.BaseAddress = static_cast<std::int16_t>(0x300 + 0x10 * n);
        b.InputAddress = static_cast<std::int16_t>(0x301 + 0x10 * n);
        b.LogBoard = 1;
    }
    ConfigRecord.LoggingOnOff = true;
    ConfigRecord.LogFilePath = QStringLiteral("c:\\");
    ScheduleInitRecords(d);
    const char* codes[] = {"EO", "TH", "MH", "BH", "3H", "5", "OS", "SS"};
    for (int slot = 0; slot < boards * RelaysPerBoard; ++slot) {
        const int r = slot % RelaysPerBoard;
        d.ScheduleRecords[static_cast<std::size_t>(slot)].DayHrEvenOdd = QLatin1String(codes[r]);
        for (int k = 0; k < 6; ++k) {
            d.StartTime[slot * 6 + k] = QStringLiteral("%1:05").arg(2 * k + 6, 2, 10, QLatin1Char('0'));
            d.EndTime[slot * 6 + k] = QStringLiteral("%1:55").arg(2 * k + 7, 2, 10, QLatin1Char('0'));
        }
    }
}

void Tick(RelayData& d) {
    const LocalTime now = LocalNow();
    ScheduleCheckTimeAll(d, now, GetTickCount());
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
    LogWriteStateLine(d, s, i, now);
}

// The floor: 48 pairs a board already in seconds, the in-pair test for each, eight bits, one
// read and one write of each board's output port, and one reading of the local time.
struct EngineFloor {
    explicit EngineFloor(int boardCount) : boards(boardCount) {
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 6; ++k) {
                start[r * 6 + k] = (2 * k + 6) * 3600 + 5 * 60;
                end[r * 6 + k] = (2 * k + 7) * 3600 + 55 * 60;
            }
    }
    void tick() const {
        const time_t now = time(nullptr);
        tm parts{};
        localtime_r(&now, &parts);
        const int t = parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec;
        for (int b = 0; b < boards; ++b) {
            std::uint8_t bits = 0;
            for (int r = 0; r < 8; ++r)
                for (int k = 0; k < 6; ++k)
                    if (start[r * 6 + k] < t && t < end[r * 6 + k]) bits |= std::uint8_t(1u << r);
            const auto port = static_cast<std::int16_t>(0x300 + 0x10 * b);
            const auto old = static_cast<std::uint8_t>(In8255(port));
            if (old != bits) Out8255(port, bits);
        }
    }
    int boards;
    std::array<int, 48> start{}, end{};
};

// The tick as the program runs it, on the system clock (the log writes its line once a minute),
// with the schedule on range(0) boards.
void BM_EngineTick(benchmark::State& state) {
    const int boards = static_cast<int>(state.range(0));
    vorlixio::SimulatedBus bus;
    bus.install();
    RelayData d;
    Schedule(d, boards);
    Tick(d);
    Tick(d);
    bus.clearLog();
    const EngineFloor floor(boards);
    long allocs = 0, ticks = 0;
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        rounds.run(
            round++, 2000,
            [&] {
                const long before = allocations.load(std::memory_order_relaxed);
                Tick(d);
                allocs += allocations.load(std::memory_order_relaxed) - before;
                ++ticks;
                bus.clearLog();
            },
            [&] {
                floor.tick();
                bus.clearLog();
            },
            bench::ThreadCpuSeconds);
        state.SetIterationTime(rounds.lastProgram());
    }
    rounds.report(state);
    state.counters["allocs_per_tick"] = ticks ? double(allocs) / double(ticks) : 0;
}
// One board, and four where this build runs four.
BENCHMARK(BM_EngineTick)
    ->ArgName("boards")
    ->DenseRange(1, HighestBoardIndex >= 3 ? 4 : 1, 3)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);

// The run file written as the program writes it, beside its bytes written once, atomically (a
// new file synced and renamed into place).
void BM_RunFileWrite(benchmark::State& state) {
    RelayData d;
    Schedule(d, static_cast<int>(state.range(0)));
    RunFileWrite(d, QStringLiteral("c:\\"), QStringLiteral("bench.run"));
    const QString file = winpath::toHost(QStringLiteral("c:\\bench.run"));
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    const QByteArray floorFile = QFile::encodeName(file + QStringLiteral(".floor"));
    const QByteArray floorTemp = floorFile + ".new";
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        rounds.run(
            round++, 10, [&] { RunFileWrite(d, QStringLiteral("c:\\"), QStringLiteral("bench.run")); },
            [&] {
                const int fd = ::open(floorTemp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (fd < 0) return;
                const bool ok = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
                ::fsync(fd);
                ::close(fd);
                if (ok) ::rename(floorTemp.constData(), floorFile.constData());
            },
            bench::WallSeconds);
        state.SetIterationTime(rounds.lastProgram());
    }
    rounds.report(state);
}
BENCHMARK(BM_RunFileWrite)
    ->ArgName("boards")
    ->DenseRange(1, HighestBoardIndex >= 3 ? 4 : 1, 3)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMicrosecond);

// The run file read into the schedule, beside reading the file and splitting it into lines.
void BM_RunFileRead(benchmark::State& state) {
    RelayData d;
    Schedule(d, static_cast<int>(state.range(0)));
    RunFileWrite(d, QStringLiteral("c:\\"), QStringLiteral("bench.run"));
    const QString file = winpath::toHost(QStringLiteral("c:\\bench.run"));
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        rounds.run(
            round++, 200,
            [&] {
                ScheduleInitRecords(d);
                benchmark::DoNotOptimize(
                    RunFileRead(d, QStringLiteral("c:\\"), QStringLiteral("bench.run"), true));
            },
            [&] {
                QFile f(file);
                f.open(QIODevice::ReadOnly);
                benchmark::DoNotOptimize(QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n")));
            },
            bench::ThreadCpuSeconds);
        state.SetIterationTime(rounds.lastProgram());
    }
    rounds.report(state);
}
BENCHMARK(BM_RunFileRead)
    ->ArgName("boards")
    ->DenseRange(1, HighestBoardIndex >= 3 ? 4 : 1, 3)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMicrosecond);

} // namespace

VORLIX_BENCHMARK_MAIN()
