// What one registry write and one whole configuration save cost, with the lock, the full
// reload, the fsync and the rename of every call.
#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "app/modRelayStructures.h"
#include "platform/msgbox.h"
#include "platform/winpath.h"

#include <QApplication>
#include <QTemporaryDir>
#include "bench/benchmain.h"
#include <benchmark/benchmark.h>

namespace {

void BM_RegistrySetValue(benchmark::State& state) {
    int i = 0;
    for (auto _ : state)
        vx::RegistrySetValue(vx::HKEY_LOCAL_MACHINE_ROOT, vx::ConfigKeyWrite, QStringLiteral("String"),
                             QStringLiteral("LogFileName"), QStringLiteral("Vorlix_%1.Log").arg(++i));
}
BENCHMARK(BM_RegistrySetValue)->Unit(benchmark::kMicrosecond);

void BM_ConfigurationSaveToReg(benchmark::State& state) {
    for (auto _ : state)
        vx::clsConfiguration().ConfigurationSaveToReg();
}
BENCHMARK(BM_ConfigurationSaveToReg)->Unit(benchmark::kMillisecond);

void BM_ConfigurationLoadFromReg(benchmark::State& state) {
    vx::clsConfiguration().ConfigurationSaveToReg();
    for (auto _ : state)
        vx::clsConfiguration().ConfigurationLoadFromReg();
}
BENCHMARK(BM_ConfigurationLoadFromReg)->Unit(benchmark::kMillisecond);

} // namespace

VORLIX_BENCHMARK_MAIN()
