// SPDX-License-Identifier: MIT
// The main of every benchmark program: offscreen, in a throw-away prefix, and with a scripted
// message box host, so a benchmark never asks anything or touches the real settings.
#pragma once

#include "platform/msgbox.h"
#include "platform/winpath.h"
#include "tests/support/doubles/scriptedmsgbox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#define VORLIX_BENCHMARK_MAIN()                                                                              \
    int main(int argc, char** argv) {                                                                        \
        QTemporaryDir prefix;                                                                                \
        qputenv("VORLIX_HOME", prefix.path().toLocal8Bit());                                                 \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");         \
        QApplication app(argc, argv);                                                                        \
        vx::ScriptedMsgBoxHost boxes;                                                                        \
        vx::winpath::ensurePrefix();                                                                         \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
