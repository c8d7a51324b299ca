// SPDX-License-Identifier: MIT
// Opening the log deletion window on a folder of 10,000 daily logs, until it has painted,
// beside the floor: one listing of the folder, sorted, in a list widget of the same size.
#include "app/modRelayStructures.h"
#include "platform/winpath.h"
#include "windows/frmLogFileDelete.h"

#include "bench/benchmain.h"
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

using namespace vx;

constexpr int LogCount = 10000;

// c:\logs with 10,000 daily logs and a few other files.
QString MakeLogFolder() {
    const QString host = winpath::toHost(QStringLiteral("c:\\logs"));
    QDir().mkpath(host);
    if (QDir(host).count() >= LogCount) return host;
    const QDate first(1998, 1, 1);
    for (int i = 0; i < LogCount; ++i) {
        QFile f(host + QStringLiteral("/Vorlix_") + first.addDays(i).toString(QStringLiteral("yyyy_MM_dd")) +
                QStringLiteral(".Log"));
        f.open(QIODevice::WriteOnly);
    }
    for (const char* other : {"notes.txt", "Vorlix.cfg", "old.log"}) {
        QFile f(host + QLatin1Char('/') + QLatin1String(other));
        f.open(QIODevice::WriteOnly);
    }
    QDir().mkpath(host + QStringLiteral("/archive"));
    return host;
}

void Paint() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void BM_LogFileDeleteOpen(benchmark::State& state) {
    MakeLogFolder();
    ConfigRecord.LogFilePath = QStringLiteral("c:\\logs\\");
    for (auto _ : state) {
        auto* w = new frmLogFileDelete;
        w->Show(vbModeless);
        Paint();
        if (w->File1->ListCount() != LogCount) state.SkipWithError("not every log listed");
        state.PauseTiming();
        w->Unload();
        delete w;
        Paint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LogFileDeleteOpen)->Unit(benchmark::kMillisecond);

// The floor: one listing of the folder's files, sorted, shown in a list widget.
void BM_BareListing(benchmark::State& state) {
    const QString host = MakeLogFolder();
    for (auto _ : state) {
        auto* list = new QListWidget;
        QStringList names = QDir(host).entryList(QDir::Files, QDir::NoSort);
        std::sort(names.begin(), names.end());
        list->addItems(names);
        list->resize(363, 377);
        list->show();
        Paint();
        state.PauseTiming();
        delete list;
        Paint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareListing)->Unit(benchmark::kMillisecond);

} // namespace

VORLIX_BENCHMARK_MAIN()
