// SPDX-License-Identifier: MIT
// Start-up as the user waits for it: from starting the program on a stored configuration until
// its main window is mapped on the X server, beside the floor: a Qt program that maps an empty
// main window of the same size. Needs an X server (DISPLAY; Xvfb will do); each start is a new
// process, ended once its window is up.
#include "app/clsConfiguration.h"
#include "app/modRelayStructures.h"
#include "platform/winpath.h"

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

void BM_StartToMainWindow(benchmark::State& state) {
    const QString restart = vx::winpath::toHost(QStringLiteral("c:\\VXRestart.run"));
    for (auto _ : state) {
        // A start after a kill would be a crash restart: start clean every time.
        QFile::remove(restart);
        const double s = SecondsToWindow({ProgramPath()}, {"New", "AUTOMATIC RESTART following System Crash"},
                                         &mainWidth, &mainHeight);
        if (s < 0) {
            state.SkipWithError("no main window (is DISPLAY an X server?)");
            break;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_StartToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EmptyWindowStart(benchmark::State& state) {
    const int w = mainWidth > 0 ? mainWidth : 520, h = mainHeight > 0 ? mainHeight : 480;
    for (auto _ : state) {
        const double s =
            SecondsToWindow({selfPath, "--empty-window", std::to_string(w), std::to_string(h)}, {"Empty"});
        if (s < 0) {
            state.SkipWithError("no window (is DISPLAY an X server?)");
            break;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_EmptyWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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

// An idle program for ten seconds once its window is up: wake-ups a second and share of a core.
void Idle(benchmark::State& state, const std::vector<std::string>& argv,
          const std::vector<std::string>& titles) {
    for (auto _ : state) {
        double perSecond = -1, cpuShare = 0;
        const double s = SecondsToWindow(argv, titles, nullptr, nullptr, [&](pid_t pid) {
            sleep(2); // let the start settle
            long w0 = 0, w1 = 0;
            double c0 = 0, c1 = 0;
            Usage(pid, w0, c0);
            const auto t0 = std::chrono::steady_clock::now();
            sleep(10);
            Usage(pid, w1, c1);
            const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            perSecond = double(w1 - w0) / secs;
            cpuShare = (c1 - c0) / 1e9 / secs * 100;
        });
        if (s < 0 || perSecond < 0) {
            state.SkipWithError("no window (is DISPLAY an X server?)");
            break;
        }
        state.SetIterationTime(10);
        state.counters["wakeups_per_s"] = perSecond;
        state.counters["cpu_percent"] = cpuShare;
    }
}

void BM_IdleProgram(benchmark::State& state) {
    QFile::remove(vx::winpath::toHost(QStringLiteral("c:\\VXRestart.run")));
    Idle(state, {ProgramPath()}, {"New", "AUTOMATIC RESTART following System Crash"});
}
BENCHMARK(BM_IdleProgram)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The floor: a window of the same size whose one 900 ms timer writes the time into a label.
void BM_IdleFloorWindow(benchmark::State& state) {
    const int w = mainWidth > 0 ? mainWidth : 520, h = mainHeight > 0 ? mainHeight : 480;
    Idle(state, {selfPath, "--empty-window", std::to_string(w), std::to_string(h), "clock"}, {"Empty"});
}
BENCHMARK(BM_IdleFloorWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--empty-window") == 0) {
        QApplication app(argc, argv);
        QMainWindow w;
        w.setWindowTitle(QStringLiteral("Empty"));
        w.resize(std::atoi(argv[2]), std::atoi(argv[3]));
        QTimer clock;
        if (argc >= 5 && std::strcmp(argv[4], "clock") == 0) {
            auto* label = new QLabel(&w);
            label->setGeometry(10, 10, 100, 20);
            QObject::connect(&clock, &QTimer::timeout, label, [label] {
                label->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
            });
            clock.start(900);
        }
        w.show();
        return app.exec();
    }
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    selfPath = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv[0]);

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
    return 0;
}
