// SPDX-License-Identifier: MIT
#include "globalsguard.h"

#include "app/modRegAPI.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/previnstance.h"
#include "platform/system.h"
#include "platform/winversion.h"
#include "portio/vorlixio.h"
#include "scheduler/dailylog.h"
#include "scheduler/switching.h"
#include "windows/frmRelay.h"
#include "windows/modStartup.h"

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
    // These have no reader: their defaults are the real machine's answers.
    sys::setModuleFileNameOverride(QString());
    sys::setScreenSizeTwipsOverride(0, 0);
    sys::setPendingInputOverride(-1);
    sys::setPlatformIdOverride(std::nullopt);
    sys::setGetVersionFails(false);
    sys::ResetPrevInstance();
    setPortAccessProbe(nullptr);
    setConfigWindowOpener({});
    setNobodyThere(false);
    // What the program learnt in this run and keeps for the rest of it, so that no test depends
    // on a fresh prefix path to start clean.
    RegistryForgetRunState();
    DailyLogForgetRunState();
    ForgetLaterBoxes(); // kept for a main window a test closed: no message to the next test
    Form::ForgetFrames();
    VorlixIO_RevokeAll();
    VorlixIO_ResetFailure();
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
