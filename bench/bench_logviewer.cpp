// SPDX-License-Identifier: MIT
// The log viewer on a 50 MB log: the time until the whole text is shown, beside the floor of
// reading the file whole and decoding it into text, the two in turns round by round; and, from
// the viewer's runs, how late a 100 ms timer (standing in for the main window's tick) runs while
// it loads and the peak memory the loading adds, as a multiple of the file size.
#include "app/modRelayStructures.h"
#include "bench/benchmain.h"
#include "platform/commondialog.h"
#include "platform/winpath.h"
#include "tests/support/doubles/scripteddialogs.h"
#include "windows/frmLogFileViewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace {

using namespace vx;

constexpr qint64 kLogBytes = 50LL * 1024 * 1024;

// Peak resident memory of the process in bytes since the last reset.
qint64 PeakRss() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmHWM:") {
            qint64 kb = 0;
            in >> kb;
            return kb * 1024;
        }
        in.ignore(1 << 20, '\n');
    }
    return 0;
}

void ResetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

QString WriteLog() {
    const QString dir = winpath::toHost(QStringLiteral("c:\\Logs\\"));
    QDir().mkpath(dir);
    const QString host = dir + QStringLiteral("/Vorlix_big.log");
    QFile f(host);
    if (!f.open(QIODevice::WriteOnly)) return {};
    QByteArray block;
    for (int i = 0; block.size() < (1 << 20); ++i)
        block += QStringLiteral("%1:%2:%3 <1 - 3 - - 6 - ->R><I<- - - - - - - ->I \r\n")
                     .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                     .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .toLatin1();
    for (qint64 written = 0; written < kLogBytes; written += block.size())
        f.write(block);
    return QStringLiteral("c:\\Logs\\Vorlix_big.log");
}

struct ShowFigures {
    double seconds = 0;
    qint64 worstLate = 0;
    qint64 peak = 0;
};

ShowFigures ShowLog(const QString& log) {
    ScriptedCommonDialogHost dialogs;
    dialogs.answerFile(log);
    ShowFigures fig;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { fig.worstLate = std::max(fig.worstLate, sinceTick.restart() - 100); });
    QCoreApplication::processEvents();
    ResetPeakRss();
    const qint64 before = PeakRss();
    const double t0 = bench::WallSeconds();
    sinceTick.start();
    tick.start();
    auto* v = new frmLogFileViewer;
    v->Show(vbModeless);
    while (v->Loading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    v->rtbViewLogs->verticalScrollBar()->setValue(v->rtbViewLogs->verticalScrollBar()->maximum());
    v->rtbViewLogs->repaint(); // the end of the text on screen
    fig.seconds = bench::WallSeconds() - t0;
    tick.stop();
    fig.peak = PeakRss() - before;
    v->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return fig;
}

// The floor: the file read whole and decoded into text.
double ReadAndDecode(const QString& host) {
    const double t0 = bench::WallSeconds();
    QFile f(host);
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromLatin1(f.readAll());
    benchmark::DoNotOptimize(text.constData());
    return bench::WallSeconds() - t0;
}

void BM_LogViewerShowsA50MBLog(benchmark::State& state) {
    const QString log = WriteLog();
    const QString host = winpath::toHost(log);
    const qint64 size = QFileInfo(host).size();
    bench::Rounds rounds(1e3, "ms");
    ShowFigures worst;
    int round = 0;
    for (auto _ : state) {
        double p = 0, f = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (round % 2 == 0)) {
                const ShowFigures fig = ShowLog(log);
                p = fig.seconds;
                worst.worstLate = std::max(worst.worstLate, fig.worstLate);
                worst.peak = std::max(worst.peak, fig.peak);
            } else {
                f = ReadAndDecode(host);
            }
        }
        ++round;
        rounds.add(p, f);
        state.SetIterationTime(p);
    }
    rounds.report(state);
    state.counters["worst_tick_late_ms"] = double(worst.worstLate);
    state.counters["peak_mem_x_file"] = double(worst.peak) / double(size);
    state.counters["file_MB"] = double(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LogViewerShowsA50MBLog)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

VORLIX_BENCHMARK_MAIN();
