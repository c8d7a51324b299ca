// Fixtures for unattended running: a full disk, and the journal lines a piece of code writes
// to stderr.
#pragma once

#include "platform/msgbox.h"

#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vx::test {

// While it lives, no file of this process grows past the given size (none at all by default),
// as on a full disk: registry hives, run files, the restart file and the daily log all fail to
// be written (EFBIG).
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes = 0) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = saved_;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// While it lives, SIGTERM, SIGINT and SIGHUP have their default action, whatever the test
// program was started with (a shell without job control starts background jobs with SIGINT
// ignored, nohup ignores SIGHUP), so a handler installed inside sees them.
class DefaultSignals {
public:
    DefaultSignals() {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        for (int i = 0; i < 3; ++i)
            ::sigaction(signals_[i], &dfl, &saved_[i]);
    }
    ~DefaultSignals() {
        for (int i = 0; i < 3; ++i)
            ::sigaction(signals_[i], &saved_[i], nullptr);
    }
    DefaultSignals(const DefaultSignals&) = delete;
    DefaultSignals& operator=(const DefaultSignals&) = delete;

private:
    const int signals_[3] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction saved_[3]{};
};

// While it lives, nobody answers a box: as after the session has ended.
class NobodyThere {
public:
    NobodyThere() { setNobodyThere(true); }
    ~NobodyThere() { setNobodyThere(false); }
    NobodyThere(const NobodyThere&) = delete;
    NobodyThere& operator=(const NobodyThere&) = delete;
};

// Collects what is written to stderr while it lives; lines() ends the capture. stderr goes
// into a pipe rather than a file, so a FullDisk does not stop the journal's lines.
class JournalCapture {
public:
    JournalCapture() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
        // Never block the writer: a test writing more than the pipe holds loses the rest.
        ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        ::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[1]);
        read_ = fds[0];
    }
    ~JournalCapture() { end(); }
    JournalCapture(const JournalCapture&) = delete;
    JournalCapture& operator=(const JournalCapture&) = delete;

    // The journal's lines ("vorlix: ..."), without the prefix. Ends the capture.
    QStringList lines() {
        end();
        return lines_;
    }
    // Whether a journal line holds every one of the texts.
    bool has(std::initializer_list<QString> texts) {
        for (const QString& l : lines()) {
            bool all = true;
            for (const QString& t : texts)
                all = all && l.contains(t);
            if (all) return true;
        }
        return false;
    }
    QString text() { return lines().join(QLatin1Char('\n')); }

private:
    void end() {
        if (read_ < 0) return;
        ::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        QByteArray all;
        ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) | O_NONBLOCK);
        char buf[4096];
        for (ssize_t n; (n = ::read(read_, buf, sizeof buf)) > 0;)
            all.append(buf, static_cast<qsizetype>(n));
        ::close(read_);
        read_ = -1;
        for (const QString& l : QString::fromUtf8(all).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (l.startsWith(QLatin1String("vorlix: "))) lines_ << l.mid(8);
        // What was captured still reaches the test's output.
        ::fputs(all.constData(), stderr);
    }

    int read_ = -1;
    int saved_ = -1;
    QStringList lines_;
};

} // namespace vx::test
