// SPDX-License-Identifier: MIT
// What the registry costs the program: loading and saving the whole configuration, one quiet
// read on a large hive (the first after the file changed, and repeated), and the start of the
// program with that hive.
#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "app/modRelayStructures.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/winpath.h"
#include "windows/frmRelay.h"
#include "windows/modStartup.h"

#include "bench/benchmain.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace vx;

// A configured record, as the editor's Save leaves it; tag makes every text and number differ.
void Configure(int tag) {
    ConfigRecordType& c = ConfigRecord;
    c.LoggingOnOff = tag % 2 == 0;
    c.RunNoBoards = true;
    c.LogFilePath = QStringLiteral("c:\\logs%1\\").arg(tag);
    c.LogFileName = QStringLiteral("Vorlix_%1.Log").arg(tag);
    c.DataFilePath = QStringLiteral("c:\\runs%1\\").arg(tag);
    c.DataFileName = QStringLiteral("Schedule%1.run").arg(tag);
    c.WarnOverLapTime = tag % 2 != 0;
    c.ColorRelayON = 0x00FF00 + tag;
    c.ColorRelayOFF = 0x000080 + tag;
    c.ColorTimeON = 0x00FFFF - tag;
    c.ColorTimeOFF = 0xFFFFFF - tag;
    c.ColorManualON = 0xFF00FF + tag;
    c.ColorManualOFF = 0xC0C0C0 + tag;
    c.ColorInputON = 0xFFFF00 - tag;
    c.ColorInputOFF = 0x808080 + tag;
    c.ColorTTimeBkgrnd = 0xE0E0E0 + tag;
    c.ColorNameBkgrnd = 0xF0F0F0 - tag;
    for (int i = 0; i < 8; ++i)
        c.ColorRelayGroup[i] = 0x101010 * (i + 1) + tag;
    BoardRecord& b = c.Boards[0];
    b.ChipSetType = QStringLiteral("8255 board %1").arg(tag);
    b.BaseAddress = static_cast<std::int16_t>(0x300 + tag % 16);
    b.InputAddress = static_cast<std::int16_t>(0x301 + tag % 16);
    b.CntlAddress = static_cast<std::int16_t>(0x303 + tag % 16);
    b.PortConfigValue = static_cast<std::int16_t>(0x80 + tag % 16);
    b.LogBoard = static_cast<std::int16_t>(tag % 2);
    b.ResetOnExit = static_cast<std::int16_t>(1 - tag % 2);
    for (int r = 0; r < 8; ++r)
        b.RelayName[r] = QStringLiteral("Valve %1 / %2").arg(r + 1).arg(tag);
}

// The standard configured hive, written as the program writes it.
void StandardHive() {
    QFile::remove(reg::HiveFile(reg::HKEY_LOCAL_MACHINE));
    Configure(0);
    clsConfiguration().ConfigurationSaveToReg();
}

// The configured hive and a key of 11,000 further values: a file of about 1 MB.
QByteArray LargeHiveText() {
    StandardHive();
    QFile f(reg::HiveFile(reg::HKEY_LOCAL_MACHINE));
    f.open(QIODevice::ReadOnly);
    QByteArray text = f.readAll();
    text += "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\Imported]\r\n";
    for (int v = 0; v < 11000; ++v)
        text += "\"Setting" + QByteArray::number(v) + "\"=\"" + QByteArray(72, char('a' + v % 26)) + "\"\r\n";
    return text;
}

// Replaces the hive file as another program would (a new file renamed into place).
void ReplaceHive(const QByteArray& text) {
    const QString file = reg::HiveFile(reg::HKEY_LOCAL_MACHINE);
    QFile f(file + QStringLiteral(".new"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    f.close();
    QFile::remove(file);
    QFile::rename(file + QStringLiteral(".new"), file);
}

void BM_ConfigurationLoadFromReg(benchmark::State& state) {
    StandardHive();
    for (auto _ : state)
        clsConfiguration().ConfigurationLoadFromReg();
}
BENCHMARK(BM_ConfigurationLoadFromReg)->Unit(benchmark::kMillisecond);

// Every iteration saves values that differ from the stored ones, so every value is written.
void BM_ConfigurationSaveToReg(benchmark::State& state) {
    StandardHive();
    int tag = 0;
    for (auto _ : state) {
        Configure(++tag);
        clsConfiguration().ConfigurationSaveToReg();
    }
}
BENCHMARK(BM_ConfigurationSaveToReg)->Unit(benchmark::kMillisecond);

// The first quiet read after the 1 MB hive changed on disk.
void BM_QuietRead1MBFirst(benchmark::State& state) {
    const QByteArray text = LargeHiveText();
    for (auto _ : state) {
        state.PauseTiming();
        ReplaceHive(text);
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QStringLiteral("ConfigVersion")));
    }
}
BENCHMARK(BM_QuietRead1MBFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QuietRead1MBRepeated(benchmark::State& state) {
    ReplaceHive(LargeHiveText());
    RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QStringLiteral("ConfigVersion"));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QStringLiteral("ConfigVersion")));
}
BENCHMARK(BM_QuietRead1MBRepeated)->Unit(benchmark::kMicrosecond);

// The start of the program on the 1 MB hive: the checks, the configuration load and the main
// window shown, up to the point where the event loop would take over.
void BM_Start1MB(benchmark::State& state) {
    const QByteArray text = LargeHiveText();
    frmRelay::ProgramEnd = [] {};
    for (auto _ : state) {
        state.PauseTiming();
        ReplaceHive(text);
        ConfigRecord = ConfigRecordType{};
        state.ResumeTiming();
        Main();
        state.PauseTiming();
        UnloadAllForms();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Start1MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VORLIX_BENCHMARK_MAIN()
