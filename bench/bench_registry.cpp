// SPDX-License-Identifier: MIT
// What the registry costs the program, each beside a floor that pays what any program keeping
// its settings in a text file pays, measured in turns round by round: loading the whole
// configuration the first time after the hive file changed (as a start meets it) beside reading
// the file and splitting it into names and values; loading it again from the parsed hive beside
// looking every value up in a hash; saving it beside one atomic write of the file; one quiet read
// on a 1 MB hive (first after a change, and repeated) beside the same floors; and the start of
// the program on the 1 MB hive beside a start on the standard one.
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
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The hive's text split into names and values, as any reader of such a file must do.
QHash<QString, QString> SplitHive(const QByteArray& bytes) {
    QHash<QString, QString> values;
    const QString text = QString::fromLatin1(bytes);
    QString key;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.startsWith(QLatin1Char('['))) {
            key = line.mid(1, line.size() - 2).toString();
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0) {
            values.insert(key + QLatin1Char('\\') + line.left(eq).toString(), line.mid(eq + 1).toString());
        }
    }
    return values;
}

// The floor of a read after the file changed: read it whole and split it.
QHash<QString, QString> ReadAndSplit() {
    QFile f(reg::HiveFile(reg::HKEY_LOCAL_MACHINE));
    f.open(QIODevice::ReadOnly);
    return SplitHive(f.readAll());
}

// The floor of one atomic write: a new file beside the old, synced, renamed into place.
void WriteAtomically(const QString& file, const QByteArray& text) {
    const QByteArray temp = QFile::encodeName(file + QStringLiteral(".floor"));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const bool written = ::write(fd, text.constData(), static_cast<std::size_t>(text.size())) == text.size();
    ::fsync(fd);
    ::close(fd);
    if (written) ::rename(temp.constData(), QFile::encodeName(file).constData());
}

QByteArray HiveText() {
    QFile f(reg::HiveFile(reg::HKEY_LOCAL_MACHINE));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// One round: `batch` timed calls of each side in turn (which side goes first alternates), each
// after an untimed preparation, which is told whose call it prepares.
template <class Prep, class Program, class Floor>
void Round(bench::Rounds& rounds, int round, int batch, Prep prep, Program program, Floor floor) {
    double p = 0, f = 0;
    for (int side = 0; side < 2; ++side) {
        const bool programNow = (side == 0) == (round % 2 == 0);
        double total = 0;
        for (int i = 0; i < batch; ++i) {
            prep(programNow);
            const double t0 = bench::WallSeconds();
            programNow ? bench::Rounds::ProgramSide(program) : bench::Rounds::FloorSide(floor);
            total += bench::WallSeconds() - t0;
        }
        (programNow ? p : f) = total / batch;
    }
    rounds.add(p, f);
}

template <class Prep, class Program, class Floor>
void Compare(benchmark::State& state, int batch, Prep prep, Program program, Floor floor, double scale = 1e6,
             const char* unit = "us") {
    bench::Rounds rounds(scale, unit);
    int round = 0;
    for (auto _ : state) {
        Round(rounds, round++, batch, prep, program, floor);
        state.SetIterationTime(rounds.lastProgram());
    }
    rounds.report(state);
}

// The load as a start meets it: the hive changed on disk since it was last read.
void BM_LoadAfterChange(benchmark::State& state) {
    StandardHive();
    // The hive as a start leaves it: the load writes the program's folder and name once.
    clsConfiguration().ConfigurationLoadFromReg();
    const QByteArray text = HiveText();
    Compare(
        state, 20, [&](bool) { ReplaceHive(text); }, [] { clsConfiguration().ConfigurationLoadFromReg(); },
        [] { benchmark::DoNotOptimize(ReadAndSplit()); });
}
BENCHMARK(BM_LoadAfterChange)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

// The load again, the hive unchanged: the floor looks at the file once (has it changed?) and
// looks every value up in the split hive.
void BM_LoadCached(benchmark::State& state) {
    StandardHive();
    clsConfiguration().ConfigurationLoadFromReg();
    const QHash<QString, QString> values = ReadAndSplit();
    const QStringList names = values.keys();
    const QByteArray file = QFile::encodeName(reg::HiveFile(reg::HKEY_LOCAL_MACHINE));
    Compare(
        state, 200, [](bool) {}, [] { clsConfiguration().ConfigurationLoadFromReg(); },
        [&] {
            struct stat st {};
            benchmark::DoNotOptimize(::stat(file.constData(), &st));
            for (const QString& n : names)
                benchmark::DoNotOptimize(values.value(n));
        });
}
BENCHMARK(BM_LoadCached)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

// Every save writes values that differ from the stored ones, so every value is written; the
// floor writes the file's text once, atomically, beside the hive (never over it, which would
// make the next save read the hive again).
void BM_Save(benchmark::State& state) {
    StandardHive();
    const QString file = reg::HiveFile(reg::HKEY_LOCAL_MACHINE);
    const QByteArray text = HiveText();
    int tag = 0;
    Compare(
        state, 10, [&](bool) { Configure(++tag); }, [] { clsConfiguration().ConfigurationSaveToReg(); },
        [&] { WriteAtomically(file + QStringLiteral(".floor"), text); });
}
BENCHMARK(BM_Save)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

// The first quiet read after the 1 MB hive changed on disk, beside reading and splitting it.
void BM_QuietRead1MBFirst(benchmark::State& state) {
    const QByteArray text = LargeHiveText();
    Compare(
        state, 3, [&](bool) { ReplaceHive(text); },
        [] {
            benchmark::DoNotOptimize(
                RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QStringLiteral("ConfigVersion")));
        },
        [] { benchmark::DoNotOptimize(ReadAndSplit()); }, 1e3, "ms");
}
BENCHMARK(BM_QuietRead1MBFirst)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The read repeated on the unchanged 1 MB hive, beside a look at the file and one look-up in
// the split hive.
void BM_QuietRead1MBRepeated(benchmark::State& state) {
    ReplaceHive(LargeHiveText());
    RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QStringLiteral("ConfigVersion"));
    const QHash<QString, QString> values = ReadAndSplit();
    const QString name =
        QStringLiteral("HKEY_LOCAL_MACHINE\\") + ConfigKeyRead + QStringLiteral("\\\"ConfigVersion\"");
    const QByteArray file = QFile::encodeName(reg::HiveFile(reg::HKEY_LOCAL_MACHINE));
    Compare(
        state, 1000, [](bool) {},
        [] {
            benchmark::DoNotOptimize(
                RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QStringLiteral("ConfigVersion")));
        },
        [&] {
            struct stat st {};
            benchmark::DoNotOptimize(::stat(file.constData(), &st));
            benchmark::DoNotOptimize(values.value(name));
        });
}
BENCHMARK(BM_QuietRead1MBRepeated)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

// The start of the program on the 1 MB hive beside a start on the standard hive: the checks,
// the configuration load and the main window shown, up to the point where the event loop would
// take over. The difference is what the large hive costs a start.
void BM_Start1MB(benchmark::State& state) {
    const QByteArray large = LargeHiveText();
    StandardHive();
    const QByteArray standard = HiveText();
    frmRelay::ProgramEnd = [] {};
    const auto start = [] {
        Main();
        UnloadAllForms();
        QCoreApplication::processEvents();
    };
    Compare(
        state, 1,
        [&](bool program) {
            ConfigRecord = ConfigRecordType{};
            ReplaceHive(program ? large : standard);
        },
        start, start, 1e3, "ms");
}
BENCHMARK(BM_Start1MB)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

} // namespace

VORLIX_BENCHMARK_MAIN()
