// SPDX-License-Identifier: MIT
// Start-up as the user waits for it: from starting the program on a stored configuration until
// its main window is mapped on the X server, beside the floor: a Qt program that maps a main
// window of the same size with the same menu bar, status bar, text boxes and labels (so it sets
// up the fonts as any window with text does); an empty window of the same size is a second
// reference. The starts take turns, round by round. Then the idle program beside the idle floor
// window, both running at once and sampled over the same seconds. Needs an X server (DISPLAY;
// Xvfb will do); each start is a new process, ended once its window is up.
#include "app/clsConfiguration.h"
#include "app/modRelayStructures.h"
#include "platform/winpath.h"

#include "bench/benchmain.h"
#include "bench/floorwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

std::string selfPath;
int mainWidth = 0, mainHeight = 0;
// A case that could not measure fails the run: a script must not take its errors for figures.
bool failed = false;

std::string TitleOf(xcb_connection_t* c, xcb_window_t w) {
    const auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, nullptr);
    if (!r) return {};
    const std::string title(static_cast<const char*>(xcb_get_property_value(r)),
                            static_cast<std::size_t>(xcb_get_property_value_length(r)));
    std::free(r);
    return title;
}

// Starts argv and waits until a top-level window with one of the titles is mapped; the
// seconds that took, or a negative number when it did not happen within 20 s.
double SecondsToWindow(const std::vector<std::string>& argv, const std::vector<std::string>& titles,
                       int* width = nullptr, int* height = nullptr,
                       const std::function<void(pid_t)>& whileUp = {}) {
    // One connection for the whole run: an X server resets when its last client leaves, and
    // refuses connections while it does.
    static xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return -1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the server watches the root before the program can map anything.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    double seconds = -1;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0) {
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        while (seconds < 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            xcb_generic_event_t* e = xcb_poll_for_event(c);
            if (!e) {
                poll(&p, 1, 100);
                continue;
            }
            if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                const std::string t = TitleOf(c, m->window);
                for (const std::string& want : titles)
                    if (t == want) {
                        seconds =
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                        if (width && height) {
                            auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, m->window), nullptr);
                            if (g) {
                                *width = g->width;
                                *height = g->height;
                                std::free(g);
                            }
                        }
                    }
            }
            std::free(e);
        }
        if (seconds >= 0 && whileUp) whileUp(pid);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // Drop what the ended program left in the queue.
    while (xcb_generic_event_t* e = xcb_poll_for_event(c))
        std::free(e);
    return seconds;
}

std::string ProgramPath() {
    return selfPath.substr(0, selfPath.rfind('/')) + "/../vorlix";
}

const std::vector<std::string> ProgramTitles = {"New", "AUTOMATIC RESTART following System Crash"};

// A floor program: "--floor-window W H [text] [clock]" maps a window titled "Floor" of W x H;
// with "text" it holds the floor window's controls, with "clock" a 900 ms timer writes the time
// into its clock panel.
std::vector<std::string> FloorArgs(bool text, bool clock) {
    const int w = mainWidth > 0 ? mainWidth : 520, h = mainHeight > 0 ? mainHeight : 480;
    std::vector<std::string> args = {selfPath, "--floor-window", std::to_string(w), std::to_string(h)};
    if (text) args.emplace_back("text");
    if (clock) args.emplace_back("clock");
    return args;
}

double StartProgram() {
    // A start after a kill would be a crash restart: start clean every time.
    QFile::remove(vx::winpath::toHost(QStringLiteral("c:\\VXRestart.run")));
    return SecondsToWindow({ProgramPath()}, ProgramTitles, &mainWidth, &mainHeight);
}

// Program, text floor and empty window started in turn, round by round (the order rotates).
void BM_StartToMainWindow(benchmark::State& state) {
    StartProgram(); // the window's size, for the floors
    vx::bench::Rounds text(1e3, "ms"), empty(1e3, "ms");
    int round = 0;
    for (auto _ : state) {
        double p = 0, f = 0, e = 0;
        for (int k = 0; k < 3; ++k) {
            switch ((round + k) % 3) {
            case 0:
                p = StartProgram();
                break;
            case 1:
                f = SecondsToWindow(FloorArgs(true, false), {"Floor"});
                break;
            default:
                e = SecondsToWindow(FloorArgs(false, false), {"Floor"});
                break;
            }
        }
        ++round;
        if (p < 0 || f < 0 || e < 0) {
            failed = true;
            state.SkipWithError("no window (is DISPLAY an X server?)");
            break;
        }
        text.add(p, f);
        empty.add(p, e);
        state.SetIterationTime(p);
    }
    text.report(state);
    state.counters["empty_ms"] = vx::bench::Rounds::Median(empty.floors()) * 1e3;
    state.counters["ratio_to_empty"] = empty.medianRatio();
}
BENCHMARK(BM_StartToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Voluntary context switches of the main thread (each a wake-up of its event loop) and CPU
// nanoseconds of all threads.
void Usage(pid_t pid, long& wakeups, double& cpuNs) {
    wakeups = 0;
    cpuNs = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(t + QStringLiteral("/status")));
        if (t.toInt() == pid && status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("voluntary_ctxt_switches:")) wakeups += line.mid(24).trimmed().toLong();
        QFile sched(tasks.filePath(t + QStringLiteral("/schedstat")));
        if (sched.open(QIODevice::ReadOnly)) cpuNs += sched.readAll().split(' ').value(0).toDouble();
    }
}

// The idle program and the idle floor window (its clock panel written every 900 ms), both up at
// once and sampled over the same rounds of two seconds: wake-ups a second and share of a core.
void BM_IdleProgram(benchmark::State& state) {
    if (mainWidth <= 0) StartProgram();
    QFile::remove(vx::winpath::toHost(QStringLiteral("c:\\VXRestart.run")));
    vx::bench::Rounds cpu(1, "percent"), wakeups(1, "per_s");
    bool up = false;
    SecondsToWindow({ProgramPath()}, ProgramTitles, nullptr, nullptr, [&](pid_t program) {
        SecondsToWindow(FloorArgs(true, true), {"Floor"}, nullptr, nullptr, [&](pid_t floor) {
            up = true;
            sleep(2); // let the starts settle
            long pw0 = 0, fw0 = 0;
            double pc0 = 0, fc0 = 0;
            Usage(program, pw0, pc0);
            Usage(floor, fw0, fc0);
            auto t0 = std::chrono::steady_clock::now();
            for (auto _ : state) {
                sleep(2);
                long pw1 = 0, fw1 = 0;
                double pc1 = 0, fc1 = 0;
                Usage(program, pw1, pc1);
                Usage(floor, fw1, fc1);
                const auto t1 = std::chrono::steady_clock::now();
                const double secs = std::chrono::duration<double>(t1 - t0).count();
                cpu.add((pc1 - pc0) / 1e9 / secs * 100, (fc1 - fc0) / 1e9 / secs * 100);
                wakeups.add(double(pw1 - pw0) / secs, double(fw1 - fw0) / secs);
                state.SetIterationTime(secs);
                pw0 = pw1, fw0 = fw1, pc0 = pc1, fc0 = fc1, t0 = t1;
            }
        });
    });
    if (!up) {
        failed = true;
        state.SkipWithError("no window (is DISPLAY an X server?)");
        return;
    }
    cpu.report(state);
    state.counters["wakeups_per_s"] = vx::bench::Rounds::Median(wakeups.programs());
    state.counters["floor_wakeups_per_s"] = vx::bench::Rounds::Median(wakeups.floors());
    state.counters["wakeups_ratio"] = wakeups.medianRatio();
}
BENCHMARK(BM_IdleProgram)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(8);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--floor-window") == 0) {
        QApplication app(argc, argv);
        QMainWindow w;
        w.setWindowTitle(QStringLiteral("Floor"));
        bool text = false, clock = false;
        for (int i = 4; i < argc; ++i) {
            text = text || std::strcmp(argv[i], "text") == 0;
            clock = clock || std::strcmp(argv[i], "clock") == 0;
        }
        QLabel* panel = nullptr;
        if (text) {
            panel = vx::bench::BuildFloorWindow(w);
        } else if (clock) {
            panel = new QLabel(&w);
            panel->setAutoFillBackground(true);
            panel->setGeometry(10, 10, 100, 20);
        }
        w.resize(std::atoi(argv[2]), std::atoi(argv[3]));
        QTimer timer;
        if (clock) {
            QObject::connect(&timer, &QTimer::timeout, panel, [panel] {
                panel->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
            });
            timer.start(900);
        }
        w.show();
        return app.exec();
    }
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    selfPath = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv[0]);

    // Every case starts windows: without an X server there is nothing to measure. The connection
    // stays open for the run, so that a server started for it does not reset in between.
    xcb_connection_t* display = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(display)) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "bench_start: needs an X server, but could not open the display \"%s\" (DISPLAY)\n",
                     name ? name : "");
        return 1;
    }

    QCoreApplication app(argc, argv);
    // A throw-away prefix and home with a stored configuration in emulation mode; the started
    // copies inherit them.
    QTemporaryDir home;
    for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(v, home.path().toLocal8Bit());
    QDir().mkpath(home.path() + QStringLiteral("/run"));
    QFile::setPermissions(home.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/run")).toLocal8Bit());
    qputenv("VORLIX_HOME", (home.path() + QStringLiteral("/vorlix")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    vx::winpath::ensurePrefix();
    vx::ConfigRecord = vx::ConfigRecordType{};
    vx::ConfigRecord.RunNoBoards = true;
    vx::clsConfiguration().ConfigurationSaveToReg();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xcb_disconnect(display);
    return failed ? 1 : 0;
}
