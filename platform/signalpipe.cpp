// SPDX-License-Identifier: MIT
#include "signalpipe.h"

#include "journal.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vx {

namespace {

constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};

int pipeRead = -1;
int pipeWrite = -1;
struct sigaction previous[std::size(Handled)];
struct sigaction previousPipe;

extern "C" void OnBrokenPipe(int) {}

extern "C" void OnSignal(int sig) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    // A full pipe drops the byte: the signals before it are still waiting to be read.
    [[maybe_unused]] const ssize_t n = ::write(pipeWrite, &byte, 1);
    errno = saved;
}

} // namespace

SignalPipe::SignalPipe(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        Journal(QStringLiteral("Signals cannot be handled (%1): a signal ends the program like a crash")
                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    pipeRead = fds[0];
    pipeWrite = fds[1];
    notifier_ = new QSocketNotifier(pipeRead, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Handled); ++i) {
        ::sigaction(Handled[i], nullptr, &previous[i]);
        // A signal the program was started to ignore (nohup, a service manager) stays ignored.
        if (previous[i].sa_handler == SIG_IGN) continue;
        ::sigaction(Handled[i], &sa, nullptr);
    }
    // A write to a peer that has gone (the X server at a logout, a closed journal pipe) fails
    // with EPIPE instead of killing the program halfway through its close. A handler that does
    // nothing, unlike SIG_IGN, is not handed on to the programs the program starts.
    struct sigaction pipeSa {};
    pipeSa.sa_handler = OnBrokenPipe;
    sigemptyset(&pipeSa.sa_mask);
    pipeSa.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, nullptr, &previousPipe);
    if (previousPipe.sa_handler != SIG_IGN) ::sigaction(SIGPIPE, &pipeSa, nullptr);
}

SignalPipe::~SignalPipe() {
    if (pipeRead < 0) return;
    for (std::size_t i = 0; i < std::size(Handled); ++i)
        ::sigaction(Handled[i], &previous[i], nullptr);
    ::sigaction(SIGPIPE, &previousPipe, nullptr);
    delete notifier_;
    ::close(pipeRead);
    ::close(pipeWrite);
    pipeRead = pipeWrite = -1;
}

QString SignalPipe::Name(int signal) {
    switch (signal) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}

void SignalPipe::drain() {
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = ::read(pipeRead, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i)
            if (onSignal_) onSignal_(bytes[i]);
    }
}

} // namespace vx
