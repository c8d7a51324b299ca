// SPDX-License-Identifier: MIT
// SIGTERM, SIGINT and SIGHUP, delivered into the event loop. The handler itself only writes the
// signal's number into a pipe, which is all a signal handler may safely do; a socket notifier
// on the other end of the pipe calls back from the event loop, where Qt may be used. SIGKILL
// cannot be caught: it stays a crash. A signal that is ignored when the program starts (nohup
// ignores SIGHUP) stays ignored.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace vx {

class SignalPipe : public QObject {
public:
    // Installs the handlers; one SignalPipe at a time.
    explicit SignalPipe(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    // Puts the previous handlers back.
    ~SignalPipe() override;
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // "SIGTERM", "SIGINT", "SIGHUP".
    static QString Name(int signal);

private:
    void drain();

    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vx
