// SPDX-License-Identifier: MIT
// What the registry costs the program, each beside a floor that pays what any program keeping
// its settings in a text file pays, measured in turns round by round, on hives of about 1 KB
// (the configuration alone), 100 KB and 1 MB: loading the whole configuration the first time
// after the hive file changed (as a start meets it) beside reading the file and splitting it into
// names and values; loading it again from the parsed hive beside one look at the file and the
// configuration's values looked up in a hash; saving it beside one atomic write of the file; one
// quiet read (first after a change, and repeated) beside the same floors; and the start of the
// program on the 1 MB hive beside a start on the standard one.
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
#include <QFileInfo>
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

// The configured hive and, where `bytes` asks for more, a key of further values of 85 bytes a
// line: about 1 KB (the configured hive alone), 100 KB or 1 MB.
QByteArray HiveText(qint64 bytes) {
    StandardHive();
    QFile f(reg::HiveFile(reg::HKEY_LOCAL_MACHINE));
    f.open(QIODevice::ReadOnly);
    QByteArray text = f.readAll();
    if (text.size() + 64 >= bytes) return text;
    text += "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\Imported]\r\n";
    for (int v = 0; text.size() < bytes; ++v)
        text += "\"Setting" + QByteArray::number(v) + "\"=\"" + QByteArray(72, char('a' + v % 26)) + "\"\r\n";
    return text;
}

QByteArray LargeHiveText() {
    return HiveText(qint64(1) << 20);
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

// The floor of one atomic write: a new file beside the old, synced, renamed into place, and the
// folder synced so that the rename lasts, as the program's writes do.
void WriteAtomically(const QString& file, const QByteArray& text) {
    const QByteArray temp = QFile::encodeName(file + QStringLiteral(".floor"));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const bool written = ::write(fd, text.constData(), static_cast<std::size_t>(text.size())) == text.size();
    ::fsync(fd);
    ::close(fd);
    if (!written) return;
    ::rename(temp.constData(), QFile::encodeName(file).constData());
    const int dir = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

QByteArray CurrentHiveText() {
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

// The hive's size in KB for the cases run at three sizes.
qint64 HiveBytes(const benchmark::State& state) {
    return state.range(0) * 1024;
}

void ReportSize(benchmark::State& state) {
    state.counters["hive_KB"] = double(QFileInfo(reg::HiveFile(reg::HKEY_LOCAL_MACHINE)).size()) / 1024.0;
}

// The configuration's own values in the split hive: what a load looks up.
QStringList ConfigNames(const QHash<QString, QString>& values) {
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\") + ConfigKeyRead + QLatin1Char('\\');
    QStringList names;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (it.key().startsWith(key, Qt::CaseInsensitive)) names << it.key();
    return names;
}

// The load as a start meets it: the hive changed on disk since it was last read.
void BM_LoadAfterChange(benchmark::State& state) {
    ReplaceHive(HiveText(HiveBytes(state)));
    // The hive as a start leaves it: the load writes the program's folder and name once.
    clsConfiguration().ConfigurationLoadFromReg();
    const QByteArray text = CurrentHiveText();
    Compare(
        state, 20, [&](bool) { ReplaceHive(text); }, [] { clsConfiguration().ConfigurationLoadFromReg(); },
        [] { benchmark::DoNotOptimize(ReadAndSplit()); });
    ReportSize(state);
}
BENCHMARK(BM_LoadAfterChange)
    ->ArgName("hive_KB")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1024)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMicrosecond);

// The load again, the hive unchanged: the floor looks at the file once (has it changed?), looks
// each of the configuration's values up in the split hive and converts it to a number where
// it is one, as the load does.
void BM_LoadCached(benchmark::State& state) {
    ReplaceHive(HiveText(HiveBytes(state)));
    clsConfiguration().ConfigurationLoadFromReg();
    const QHash<QString, QString> values = ReadAndSplit();
    const QStringList names = ConfigNames(values);
    const QByteArray file = QFile::encodeName(reg::HiveFile(reg::HKEY_LOCAL_MACHINE));
    Compare(
        state, 200, [](bool) {}, [] { clsConfiguration().ConfigurationLoadFromReg(); },
        [&] {
            struct stat st {};
            benchmark::DoNotOptimize(::stat(file.constData(), &st));
            for (const QString& n : names) {
                const QString v = values.value(n);
                bool number = false;
                benchmark::DoNotOptimize(QStringView(v).mid(1, v.size() - 2).toInt(&number));
                benchmark::DoNotOptimize(number);
            }
        });
    state.counters["values"] = double(names.size());
    ReportSize(state);
}
BENCHMARK(BM_LoadCached)
    ->ArgName("hive_KB")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1024)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMicrosecond);

// Every save writes values that differ from the stored ones, so every value is written; the
// floor writes the file's text once, atomically, beside the hive (never over it, which would
// make the next save read the hive again).
void BM_Save(benchmark::State& state) {
    ReplaceHive(HiveText(HiveBytes(state)));
    const QString file = reg::HiveFile(reg::HKEY_LOCAL_MACHINE);
    const QByteArray text = CurrentHiveText();
    int tag = 0;
    Compare(
        state, 10, [&](bool) { Configure(++tag); }, [] { clsConfiguration().ConfigurationSaveToReg(); },
        [&] { WriteAtomically(file + QStringLiteral(".floor"), text); });
    ReportSize(state);
}
BENCHMARK(BM_Save)->ArgName("hive_KB")->Arg(1)->Arg(100)->Arg(1024)->UseManualTime()->Iterations(15)->Unit(
    benchmark::kMicrosecond);

// The first quiet read after the hive changed on disk, beside reading and splitting it.
void BM_QuietReadFirst(benchmark::State& state) {
    const QByteArray text = HiveText(HiveBytes(state));
    Compare(
        state, 3, [&](bool) { ReplaceHive(text); },
        [] {
            benchmark::DoNotOptimize(
                RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QStringLiteral("ConfigVersion")));
        },
        [] { benchmark::DoNotOptimize(ReadAndSplit()); }, 1e3, "ms");
    ReportSize(state);
}
BENCHMARK(BM_QuietReadFirst)
    ->ArgName("hive_KB")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1024)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The read repeated on the unchanged hive, beside a look at the file and one look-up in the
// split hive.
void BM_QuietReadRepeated(benchmark::State& state) {
    ReplaceHive(HiveText(HiveBytes(state)));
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
    ReportSize(state);
}
BENCHMARK(BM_QuietReadRepeated)
    ->ArgName("hive_KB")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1024)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMicrosecond);

// The start of the program on the 1 MB hive beside a start on the standard hive: the checks,
// the configuration load and the main window shown, up to the point where the event loop would
// take over. The difference is what the large hive costs a start.
void BM_Start1MB(benchmark::State& state) {
    const QByteArray large = LargeHiveText();
    StandardHive();
    const QByteArray standard = CurrentHiveText();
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
