// SPDX-License-Identifier: MIT
// The main of every benchmark program: offscreen, in a throw-away prefix, and with a scripted
// message box host, so a benchmark never asks anything or touches the real settings; and the
// rounds in which every benchmark measures the program beside its floor.
#pragma once

#include "platform/msgbox.h"
#include "platform/winpath.h"
#include "tests/support/doubles/scriptedmsgbox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace vx::bench {

// CPU seconds of the calling thread: what the program's own work costs, whatever else the
// machine runs at the same time.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The program and its floor measured in turns, one round of each at a time (which goes first
// alternates), so that a machine busy with other work slows both alike. A round's figure is the
// ratio of the two; the benchmark reports the median ratio and the lowest and highest, beside
// the median cost of one call on each side.
class Rounds {
public:
    // scale turns seconds into the unit the counters are named for (1e6 for "us").
    explicit Rounds(double scale = 1e6, const char* unit = "us") : scale_(scale), unit_(unit) {}

    void add(double program, double floor) {
        program_.push_back(program);
        floor_.push_back(floor);
        ratio_.push_back(floor > 0 ? program / floor : 0);
    }
    // Runs one round: `batch` calls of each side, timed by `seconds` (ThreadCpuSeconds or
    // WallSeconds); `round` decides which side goes first.
    template <class Program, class Floor, class Clock>
    void run(int round, int batch, Program&& program, Floor&& floor, Clock&& seconds) {
        double p = 0, f = 0;
        for (int side = 0; side < 2; ++side) {
            const bool programNow = (side == 0) == (round % 2 == 0);
            const double t0 = seconds();
            for (int i = 0; i < batch; ++i)
                programNow ? ProgramSide(program) : FloorSide(floor);
            (programNow ? p : f) = (seconds() - t0) / batch;
        }
        add(p, f);
    }
    // Each side's call goes through one of these, never inlined, so that an instruction count
    // can be taken of one side alone: valgrind --tool=callgrind --toggle-collect='*ProgramSide*'
    // (or '*FloorSide*').
    template <class F> [[gnu::noinline]] static void ProgramSide(F& f) { f(); }
    template <class F> [[gnu::noinline]] static void FloorSide(F& f) { f(); }

    double lastProgram() const { return program_.empty() ? 0 : program_.back(); }
    const std::vector<double>& programs() const { return program_; }
    const std::vector<double>& floors() const { return floor_; }

    // Counters: program and floor (median cost of one call), ratio (median), ratio_min,
    // ratio_max and rounds.
    void report(benchmark::State& state, const std::string& floorName = "floor") const {
        if (ratio_.empty()) return;
        state.counters[std::string("program_") + unit_] = Median(program_) * scale_;
        state.counters[floorName + "_" + unit_] = Median(floor_) * scale_;
        state.counters["ratio"] = Median(ratio_);
        state.counters["ratio_min"] = *std::min_element(ratio_.begin(), ratio_.end());
        state.counters["ratio_max"] = *std::max_element(ratio_.begin(), ratio_.end());
        state.counters["rounds"] = double(ratio_.size());
    }
    double medianRatio() const { return ratio_.empty() ? 0 : Median(ratio_); }

    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

private:
    double scale_;
    const char* unit_;
    std::vector<double> program_, floor_, ratio_;
};

} // namespace vx::bench

#define VORLIX_BENCHMARK_MAIN()                                                                              \
    int main(int argc, char** argv) {                                                                        \
        QTemporaryDir prefix;                                                                                \
        qputenv("VORLIX_HOME", prefix.path().toLocal8Bit());                                                 \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");         \
        QApplication app(argc, argv);                                                                        \
        vx::ScriptedMsgBoxHost boxes;                                                                        \
        vx::winpath::ensurePrefix();                                                                         \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
