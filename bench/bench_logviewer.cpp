// SPDX-License-Identifier: MIT
// The log viewer on a 50 MB log: the time until the whole text is shown, beside two floors, in
// turns round by round: reading the file and decoding it into text, and showing that text in a
// plain text box; and, from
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
#include <QPlainTextEdit>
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

// The file read and decoded into text in the steps the viewer reads it in, each step's bytes in
// a buffer of their own and the text kept, so that the floor's memory is faulted in as the
// viewer's is (a single buffer of the whole file would be fresh pages on one run and reused ones
// on the next).
QString ReadInSteps(const QString& host) {
    QFile f(host);
    f.open(QIODevice::ReadOnly);
    QString text;
    for (;;) {
        const QByteArray step = f.read(frmLogFileViewer::kLoadStep);
        if (step.isEmpty()) break;
        text += QString::fromLatin1(step);
    }
    return text;
}

// The floor: the file read and decoded into text.
double ReadAndDecode(const QString& host) {
    const double t0 = bench::WallSeconds();
    const QString text = ReadInSteps(host);
    benchmark::DoNotOptimize(text.constData());
    return bench::WallSeconds() - t0;
}

// The second floor: the same text shown in a plain text box of the viewer's size, read-only
// and without undo, scrolled to its end and painted. The same text as the viewer's box holds:
// its lines in paragraphs of frmLogFileViewer::kLinesPerBlock, joined by line separators.
double ShowInPlainTextBox(const QString& host, QSize size) {
    const double t0 = bench::WallSeconds();
    auto* box = new QPlainTextEdit;
    box->setReadOnly(true);
    box->setUndoRedoEnabled(false);
    box->resize(size);
    box->show();
    QString text = ReadInSteps(host);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int lines = 0;
    for (QChar& c : text) {
        if (c != QLatin1Char('\n')) continue;
        if (++lines < frmLogFileViewer::kLinesPerBlock)
            c = QChar::LineSeparator;
        else
            lines = 0;
    }
    box->setPlainText(text);
    text = QString();
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    box->repaint();
    const double seconds = bench::WallSeconds() - t0;
    delete box;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

// The viewer's text box size, as the viewer opens.
QSize ViewerBoxSize() {
    frmLogFileViewer v;
    return v.rtbViewLogs->size();
}

void BM_LogViewerShowsA50MBLog(benchmark::State& state) {
    const QString log = WriteLog();
    const QString host = winpath::toHost(log);
    const qint64 size = QFileInfo(host).size();
    const QSize box = ViewerBoxSize();
    bench::Rounds rounds(1e3, "ms"), boxRounds(1e3, "ms");
    ShowFigures worst;
    int round = 0;
    for (auto _ : state) {
        // The three sides in turns: which goes first moves on by one every round.
        double p = 0, f = 0, w = 0;
        for (int side = 0; side < 3; ++side) {
            switch ((side + round) % 3) {
            case 0: {
                const ShowFigures fig = ShowLog(log);
                p = fig.seconds;
                worst.worstLate = std::max(worst.worstLate, fig.worstLate);
                worst.peak = std::max(worst.peak, fig.peak);
                break;
            }
            case 1:
                f = ReadAndDecode(host);
                break;
            default:
                w = ShowInPlainTextBox(host, box);
                break;
            }
        }
        ++round;
        rounds.add(p, f);
        boxRounds.add(p, w);
        state.SetIterationTime(p);
    }
    rounds.report(state);
    if (!boxRounds.floors().empty()) {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < boxRounds.floors().size(); ++i)
            ratios.push_back(boxRounds.programs()[i] / boxRounds.floors()[i]);
        state.counters["textbox_floor_ms"] = bench::Rounds::Median(boxRounds.floors()) * 1e3;
        state.counters["textbox_ratio"] = bench::Rounds::Median(ratios);
        state.counters["textbox_ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["textbox_ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    }
    state.counters["worst_tick_late_ms"] = double(worst.worstLate);
    state.counters["peak_mem_x_file"] = double(worst.peak) / double(size);
    state.counters["file_MB"] = double(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LogViewerShowsA50MBLog)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

VORLIX_BENCHMARK_MAIN();
