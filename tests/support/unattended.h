// SPDX-License-Identifier: MIT
// Fixtures for unattended running: a full disk, default signal actions, nobody answering, and
// (from stderrcapture.h) the journal lines a piece of code writes to stderr.
#pragma once

#include "platform/msgbox.h"
#include "tests/support/stderrcapture.h"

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

} // namespace vx::test
