// SPDX-License-Identifier: MIT
// The one guard of the state tests change behind the program's back: while it lives a test may
// change any of it, and when it goes the configuration record, the program's end and the
// environment are as they were, and the run's memory (platform/runmemory.h) is forgotten as a
// new start of the program finds it. PrefixTest holds one, and the test main wraps every test
// in another, so that no test leaks a setting into the next.
#pragma once

#include "app/modRelayStructures.h"

#include <QByteArray>
#include <array>
#include <functional>

namespace vx::test {

class GlobalsGuard {
public:
    GlobalsGuard();
    ~GlobalsGuard();
    GlobalsGuard(const GlobalsGuard&) = delete;
    GlobalsGuard& operator=(const GlobalsGuard&) = delete;

    // Puts everything back now (the destructor does it again).
    void restore();

    // The environment variables that say where files go.
    static constexpr std::array<const char*, 7> Variables = {
        "VORLIX_HOME",     "HOME",           "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
        "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"};

private:
    // The configuration record.
    ConfigRecordType record_;
    // What the main window calls when the last window goes.
    std::function<void()> programEnd_;
    std::array<QByteArray, Variables.size()> env_;
    std::array<bool, Variables.size()> envSet_{};
};

// Installs a GoogleTest listener that holds a GlobalsGuard around every test (the test main
// calls it once).
void GuardEveryTest();

} // namespace vx::test
