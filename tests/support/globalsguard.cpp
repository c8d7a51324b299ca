// SPDX-License-Identifier: MIT
#include "globalsguard.h"

#include "platform/runmemory.h"
#include "windows/frmRelay.h"

#include <gtest/gtest.h>
#include <memory>

namespace vx::test {

GlobalsGuard::GlobalsGuard() : record_(ConfigRecord), programEnd_(frmRelay::ProgramEnd) {
    for (std::size_t i = 0; i < Variables.size(); ++i) {
        envSet_[i] = qEnvironmentVariableIsSet(Variables[i]);
        env_[i] = qgetenv(Variables[i]);
    }
}

GlobalsGuard::~GlobalsGuard() {
    restore();
}

void GlobalsGuard::restore() {
    ConfigRecord = record_;
    frmRelay::ProgramEnd = programEnd_;
    // What the program learnt in this run and keeps for the rest of it, and the stand-ins for
    // the machine's answers: one call, as a new start of the program finds none of it, so that
    // no test depends on a fresh prefix path to start clean.
    run::Forget();
    for (std::size_t i = 0; i < Variables.size(); ++i) {
        if (envSet_[i])
            qputenv(Variables[i], env_[i]);
        else
            qunsetenv(Variables[i]);
    }
}

namespace {

class GuardListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { guard_ = std::make_unique<GlobalsGuard>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { guard_.reset(); }
    std::unique_ptr<GlobalsGuard> guard_;
};

} // namespace

void GuardEveryTest() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new GuardListener);
}

} // namespace vx::test
