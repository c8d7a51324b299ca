// SPDX-License-Identifier: MIT
// Opening the log deletion window on a folder of 10,000 daily logs, until it has painted,
// beside the floor: one listing of the folder, sorted, in a list widget of the same size. The two
// take turns, round by round.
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

// One opening of the window, timed, and its closing untimed.
double OpenDeleteWindow(bool& allListed) {
    const double t0 = bench::WallSeconds();
    auto* w = new frmLogFileDelete;
    w->Show(vbModeless);
    Paint();
    const double t = bench::WallSeconds() - t0;
    allListed = allListed && w->File1->ListCount() == LogCount;
    w->Unload();
    delete w;
    Paint();
    return t;
}

// The floor: one listing of the folder's files, sorted, shown in a list widget.
double OpenBareListing(const QString& host) {
    const double t0 = bench::WallSeconds();
    auto* list = new QListWidget;
    QStringList names = QDir(host).entryList(QDir::Files, QDir::NoSort);
    std::sort(names.begin(), names.end());
    list->addItems(names);
    list->resize(363, 377);
    list->show();
    Paint();
    const double t = bench::WallSeconds() - t0;
    delete list;
    Paint();
    return t;
}

void BM_LogFileDeleteOpen(benchmark::State& state) {
    const QString host = MakeLogFolder();
    ConfigRecord.LogFilePath = QStringLiteral("c:\\logs\\");
    bench::Rounds rounds(1e3, "ms");
    bool allListed = true;
    int round = 0;
    for (auto _ : state) {
        double p = 0, f = 0;
        for (int side = 0; side < 2; ++side) {
            const bool programNow = (side == 0) == (round % 2 == 0);
            for (int i = 0; i < 3; ++i)
                (programNow ? p : f) +=
                    (programNow ? OpenDeleteWindow(allListed) : OpenBareListing(host)) / 3;
        }
        ++round;
        rounds.add(p, f);
        state.SetIterationTime(p);
    }
    if (!allListed) state.SkipWithError("not every log listed");
    rounds.report(state);
}
BENCHMARK(BM_LogFileDeleteOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

VORLIX_BENCHMARK_MAIN()
