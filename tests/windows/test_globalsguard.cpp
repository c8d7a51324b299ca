// SPDX-License-Identifier: MIT
// The guard every fixture holds puts back each global a test may change, so that no test
// leaks a setting into the next.
#include "tests/support/globalsguard.h"

#include "platform/msgbox.h"
#include "platform/previnstance.h"
#include "platform/system.h"
#include "platform/vberror.h"
#include "platform/winversion.h"
#include "scheduler/switching.h"
#include "tests/support/doubles/scriptedmsgbox.h"
#include "tests/support/relayview.h"
#include "tests/support/testenv.h"
#include "windows/frmRelay.h"
#include "windows/modStartup.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

PortAccessState FailingProbe() {
    return {true, QStringLiteral("I/O port H300 could not be reached"), 0};
}

std::uint32_t PlatformId() {
    sys::OSVERSIONINFO info;
    info.dwOSVersionInfoSize = sizeof info;
    sys::GetVersionExA(&info);
    return info.dwPlatformId;
}

// Whether the port-access check tells of a failure now.
bool PortFailureTold() {
    RelayData d;
    test::RecordingRelayView view;
    d.view = &view;
    PortAccessCheck(d);
    return d.PortFailureReported;
}

TEST(GlobalsGuard, PutsBackEveryGlobalATestChanges) {
    ScriptedMsgBoxHost boxes;
    test::ScratchPrefix prefix;
    // What the test sets before the guard is what must come back (the test main's own guard
    // puts this back in turn).
    ConfigRecord.LogFilePath = QStringLiteral("c:\\before\\");
    ConfigRecord.RunNoBoards = false;
    int outerEnds = 0, innerEnds = 0;
    frmRelay::ProgramEnd = [&outerEnds] { ++outerEnds; };
    const QString module = sys::ModuleFileName();
    const int screenWidth = sys::ScreenWidthTwips();
    const bool pendingInput = sys::HasPendingInput();
    const std::uint32_t platformId = PlatformId();
    const QByteArray tmp = qgetenv("TMPDIR");
    const QByteArray home = qgetenv("VORLIX_HOME");
    ASSERT_FALSE(PortFailureTold());
    ASSERT_FALSE(BoxesSuppressed());
    {
        test::GlobalsGuard guard;
        ConfigRecord.LogFilePath = QStringLiteral("c:\\inside\\");
        frmRelay::ProgramEnd = [&innerEnds] { ++innerEnds; };
        sys::setModuleFileNameOverride(QStringLiteral("c:\\elsewhere\\Vorlix.exe"));
        sys::setScreenSizeTwipsOverride(screenWidth + 1440, 1440);
        sys::setPendingInputOverride(pendingInput ? 0 : 1);
        sys::setPlatformIdOverride(platformId + 1);
        EXPECT_EQ(PlatformId(), platformId + 1);
        sys::setGetVersionFails(true);
        EXPECT_FALSE(sys::PrevInstance());
        sys::InstanceLock probe;
        EXPECT_TRUE(probe.Acquire(sys::InstanceLockFile())) << "this copy now holds the prefix's lock";
        probe.Release();
        setPortAccessProbe(&FailingProbe);
        EXPECT_TRUE(PortFailureTold());
        setNobodyThere(true);
        qputenv("TMPDIR", "/nowhere");
        qputenv("VORLIX_HOME", "/nowhere");
        // Each change took.
        EXPECT_EQ(sys::ModuleFileName(), QStringLiteral("c:\\elsewhere\\Vorlix.exe"));
        EXPECT_NE(sys::ScreenWidthTwips(), screenWidth);
        EXPECT_NE(sys::HasPendingInput(), pendingInput);
        EXPECT_THROW(PlatformId(), VbError);
        EXPECT_TRUE(BoxesSuppressed());
    }
    EXPECT_EQ(ConfigRecord.LogFilePath, QStringLiteral("c:\\before\\"));
    frmRelay::ProgramEnd();
    EXPECT_EQ(outerEnds, 1);
    EXPECT_EQ(innerEnds, 0);
    EXPECT_EQ(sys::ModuleFileName(), module);
    EXPECT_EQ(sys::ScreenWidthTwips(), screenWidth);
    EXPECT_EQ(sys::HasPendingInput(), pendingInput);
    EXPECT_EQ(PlatformId(), platformId) << "neither the platform id nor a failing query stays";
    EXPECT_FALSE(PortFailureTold()) << "the library answers again";
    EXPECT_FALSE(BoxesSuppressed());
    EXPECT_EQ(qgetenv("TMPDIR"), tmp);
    EXPECT_EQ(qgetenv("VORLIX_HOME"), home);
    // The lock taken inside was dropped: another copy starting now sees none running.
    sys::InstanceLock other;
    EXPECT_FALSE(other.Acquire(sys::InstanceLockFile()));
    EXPECT_EQ(boxes.count(), 1u) << "only the failing probe's message";
}

} // namespace
} // namespace vx
