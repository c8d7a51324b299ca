// SPDX-License-Identifier: MIT
#include "portio/vorlixio.h"
#include "tests/support/doubles/simbus.h"
#include "tests/support/portguard.h"

#include <cerrno>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using vorlixio::PortAccess;
using vx::test::FakePortSystem;

// Every test starts with nothing granted, no failure noted and the guard in place of the
// hardware, and leaves it so.
class PortLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    // Bus, grants and failure belong to the library, not to the fixture, so they outlive a test.
    // Running this both before and after keeps a test independent of its predecessor. Doubles that
    // are locals of a test body are already destroyed when TearDown gets here.
    static void Clean() {
        VorlixIO_SetBus(nullptr);
        VorlixIO_RevokeAll();
        VorlixIO_ResetFailure();
        vx::test::InstallPortGuard();
    }
    static std::string failure() { return VorlixIO_Failure(); }
};

// --- the window --------------------------------------------------------------------------

struct WindowCase {
    // Becomes the suffix of the test's name, so it must be unique in the suite and made of letters
    // and digits.
    const char* name;
    // An int, so that 0xFFFF can be written in the table; the test narrows it to the 16 bits the
    // library takes.
    int port;
    bool inWindow;
};

// googletest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

// PortLibraryTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PortWindowTest : public PortLibraryTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(PortWindowTest, OnlyBoardAddressesAndTheBoardWidthAreGranted) {
    const auto& c = GetParam();
    // 0xFFFF turns into -1 here, so that case checks that a negative port counts as outside the
    // window.
    const auto port = static_cast<std::int16_t>(c.port);
    EXPECT_EQ(VorlixIO_PortInWindow(port) != 0, c.inWindow);
    // 0 for the input and control address means the board has no such port. It is not checked
    // against the window, or 0x200 with two zeros would be refused.
    EXPECT_EQ(VorlixIO_GrantBoard(port, 0, 0) != 0, c.inWindow);
    EXPECT_EQ(VorlixIO_PortGranted(port) != 0, c.inWindow);

    vorlixio::SimulatedBus bus;
    bus.install();
    // Compared as a difference, so the result does not depend on refusals counted earlier.
    const unsigned refusedBefore = VorlixIO_RefusedCount();
    Out8255(port, 0xA5);
    In8255(port);
    // Only a granted port reaches the bus, exactly as it would reach the hardware.
    EXPECT_EQ(bus.accessCount(), c.inWindow ? 2u : 0u);
    EXPECT_EQ(VorlixIO_RefusedCount() - refusedBefore, c.inWindow ? 0u : 2u);
    EXPECT_EQ(VorlixIO_Failed() != 0, !c.inWindow);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PortWindowTest,
    ::testing::Values(WindowCase{"KeyboardController64", 0x64, false}, WindowCase{"CmosClock70", 0x70, false},
                      WindowCase{"Below1FF", 0x1FF, false}, WindowCase{"First200", 0x200, true},
                      WindowCase{"Parallel378", 0x378, true}, WindowCase{"Last3FF", 0x3FF, true},
                      WindowCase{"Board400", 0x400, true}, WindowCase{"Board400Control403", 0x403, true},
                      WindowCase{"Beyond404", 0x404, false}, WindowCase{"NegativeFFFF", 0xFFFF, false}),
    [](const auto& i) { return std::string(i.param.name); });

// --- grants --------------------------------------------------------------------------------

TEST_F(PortLibraryTest, ARefusedAccessReadsOffWritesNothingAndSaysWhich) {
    vorlixio::SimulatedBus bus;
    bus.install();
    // A value other than 0 in the latch tells a refused read, which gives 0, from one that reached
    // the bus, which would give FF.
    bus.poke(0x300, 0xFF);
    EXPECT_EQ(In8255(0x300), 0);
    // The written value comes back even when the write is refused, so the return value is no sign
    // of success; the failure state is.
    EXPECT_EQ(Out8255(0x300, 0x12), 0x12);
    EXPECT_EQ(bus.accessCount(), 0u);
    EXPECT_EQ(bus.latch(0x300), 0xFF);
    ASSERT_TRUE(VorlixIO_Failed());
    EXPECT_EQ(VorlixIO_FailedPort(), 0x300);
    // 0x300 lies inside the window, yet the reason is the same as for a port outside it: what
    // counts is that no board was granted the port.
    EXPECT_EQ(VorlixIO_FailureReason(), VORLIXIO_FAIL_OUT_OF_RANGE);
    EXPECT_NE(failure().find("H300"), std::string::npos) << failure();
    EXPECT_NE(failure().find("H200-H403"), std::string::npos) << failure();
}

TEST_F(PortLibraryTest, ABoardIsGrantedItsOwnPortsOnlyAndAllOrNothing) {
    vorlixio::SimulatedBus bus;
    bus.install();
    ASSERT_TRUE(VorlixIO_GrantBoard(0x300, 0x301, 0x303));
    // A board with one port outside the window is granted nothing, not even its good ports.
    EXPECT_FALSE(VorlixIO_GrantBoard(0x318, 0x319, 0x64));
    EXPECT_FALSE(VorlixIO_PortGranted(0x318));

    Out8255(0x303, 0x80);
    Out8255(0x300, 0x01);
    Out8255(0x302, 0x01); // between two ports of the board, but not one of them
    Out8255(0x318, 0x01);
    In8255(0x301);
    // The log holds the accesses in call order and has no entry for the refused 302 and 318.
    EXPECT_EQ(vorlixio::toString(bus.log()), "out 303=80, out 300=01, in 301=00");

    VorlixIO_RevokeAll();
    Out8255(0x300, 0x02);
    EXPECT_EQ(bus.accessCount(), 3u);
}

// Reads granted for a listing admit reads of their range inside the window, never a write,
// and end with VorlixIO_RevokeReads or VorlixIO_RevokeAll; the boards' grants stay.
TEST_F(PortLibraryTest, GrantedReadsAdmitReadsOnlyUntilRevoked) {
    vorlixio::SimulatedBus bus;
    bus.install();
    ASSERT_TRUE(VorlixIO_GrantBoard(0x300, 0, 0));
    // The range may start below the window; only its part from 0x200 on takes effect, as the
    // refused read of 0x1FF shows.
    VorlixIO_GrantReads(0x100, 0x3FF);
    In8255(0x2A0);
    In8255(0x3FF);
    In8255(0x1FF); // outside the window: never
    In8255(0x400); // inside the window, outside the reads
    Out8255(0x2A0, 0x01);
    Out8255(0x300, 0x02);
    EXPECT_EQ(vorlixio::toString(bus.log()), "in 2A0=00, in 3FF=00, out 300=02");

    VorlixIO_RevokeReads();
    In8255(0x2A0);
    // The board's own grant still admits this read, and it returns the 02 written above.
    In8255(0x300);
    VorlixIO_GrantReads(0x200, 0x3FF);
    VorlixIO_RevokeAll();
    In8255(0x2A0);
    EXPECT_EQ(vorlixio::toString(bus.log()), "in 2A0=00, in 3FF=00, out 300=02, in 300=02");
}

// --- the hardware ---------------------------------------------------------------------------

TEST_F(PortLibraryTest, HardwareAccessCoversTheWindowOnlyAndServesGrantedPorts) {
    // The arguments are the errno of ioperm and of opening /dev/port, 0 meaning success. No bus is
    // installed, so granted accesses go on to this fake.
    FakePortSystem kernel(0, ENOENT);
    ASSERT_TRUE(VorlixIO_GrantBoard(0x400, 0x401, 0x403));
    EXPECT_EQ(VorlixIO_OpenHardware(), VORLIXIO_GRANTED);
    EXPECT_EQ(VorlixIO_OpenHardware(), VORLIXIO_GRANTED);
    // The second open is answered from the first and does not ask the kernel again.
    EXPECT_EQ(kernel.iopermCalls(), 1);
    EXPECT_EQ(kernel.iopermFrom(), 0x200u);
    // Both ends count: 0x403 - 0x200 + 1 = 0x204 ports.
    EXPECT_EQ(kernel.iopermCount(), 0x204u);
    EXPECT_TRUE(VorlixIO_AccessGranted());
    EXPECT_EQ(VorlixIO_HardwareRoute(), VORLIXIO_ROUTE_IOPERM);

    Out8255(0x400, 0x81);
    EXPECT_EQ(In8255(0x401), 0x5A);
    Out8255(0x64, 0xFE);
    In8255(0x70);
    ASSERT_EQ(kernel.accesses().size(), 2u);
    EXPECT_TRUE(kernel.accesses()[0].write);
    EXPECT_EQ(kernel.accesses()[0].port, 0x400);
    EXPECT_EQ(kernel.accesses()[0].value, 0x81);
    EXPECT_EQ(kernel.accesses()[1].port, 0x401);
    EXPECT_EQ(VorlixIO_FailureReason(), VORLIXIO_FAIL_OUT_OF_RANGE);
    // The first failure is kept: the later refusal of 0x70 does not replace 0x64.
    EXPECT_EQ(VorlixIO_FailedPort(), 0x64);
}

struct KernelCase {
    const char* name;
    // The errno the fake kernel answers with, here for ioperm and below for /dev/port; 0 lets the
    // call succeed.
    int iopermErrno;
    int devPortErrno;
    int status;
    int reason;
    // Text the failure message must contain; not looked at when access is granted.
    const char* says;
};

void PrintTo(const KernelCase& c, std::ostream* os) {
    *os << c.name;
}

class KernelAnswerTest : public PortLibraryTest, public ::testing::WithParamInterface<KernelCase> {};

// A denial on either route is reported as no permission: ENOSYS with EACCES gives
// VORLIXIO_NO_PERMISSION, as does EPERM with ENOENT. Only when both routes are absent, ENOSYS with
// ENOENT, is it VORLIXIO_NO_PORT_ACCESS.
TEST_P(KernelAnswerTest, TellsNoPermissionFromNoPortAccess) {
    const auto& c = GetParam();
    FakePortSystem kernel(c.iopermErrno, c.devPortErrno);
    ASSERT_TRUE(VorlixIO_GrantBoard(0x300, 0x301, 0));
    EXPECT_EQ(VorlixIO_OpenHardware(), c.status);
    EXPECT_EQ(VorlixIO_HardwareStatus(), c.status);
    // What the process holds is told apart: /dev/port reaches every port of the machine.
    EXPECT_EQ(VorlixIO_HardwareRoute(),
              c.status == VORLIXIO_GRANTED ? VORLIXIO_ROUTE_DEV_PORT : VORLIXIO_ROUTE_NONE);
    const unsigned refusedBefore = VorlixIO_RefusedCount();
    Out8255(0x300, 0x01);
    const int16_t in = In8255(0x301);
    if (c.status == VORLIXIO_GRANTED) {
        // Through /dev/port.
        EXPECT_EQ(kernel.accesses().size(), 2u);
        EXPECT_EQ(in, 0x5A);
        EXPECT_FALSE(VorlixIO_Failed());
        return;
    }
    EXPECT_FALSE(VorlixIO_AccessGranted());
    EXPECT_TRUE(kernel.accesses().empty());
    EXPECT_EQ(in, 0);
    // The board's grant alone is not enough: with the hardware closed, the write and the read each
    // count as refused.
    EXPECT_EQ(VorlixIO_RefusedCount() - refusedBefore, 2u);
    EXPECT_EQ(VorlixIO_FailureReason(), c.reason);
    EXPECT_NE(failure().find(c.says), std::string::npos) << failure();
    // H300 comes from the write, the first of the two refusals, not from the read of 0x301.
    EXPECT_NE(failure().find("H300"), std::string::npos) << failure();
    // Root helps only where the kernel offers port access at all.
    EXPECT_EQ(failure().find("root") != std::string::npos, c.reason == VORLIXIO_FAIL_NO_PERMISSION)
        << failure();
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, KernelAnswerTest,
    ::testing::Values(
        KernelCase{"NoIopermNoDevPort", ENOSYS, ENOENT, VORLIXIO_NO_PORT_ACCESS, VORLIXIO_FAIL_NO_PORT_ACCESS,
                   "this kernel offers no access to the I/O ports"},
        KernelCase{"NotPermitted", EPERM, EACCES, VORLIXIO_NO_PERMISSION, VORLIXIO_FAIL_NO_PERMISSION,
                   "no permission to use the I/O ports"},
        KernelCase{"NoIopermDevPortDenied", ENOSYS, EACCES, VORLIXIO_NO_PERMISSION,
                   VORLIXIO_FAIL_NO_PERMISSION, "no permission to use the I/O ports"},
        KernelCase{"IopermDeniedNoDevPort", EPERM, ENOENT, VORLIXIO_NO_PERMISSION,
                   VORLIXIO_FAIL_NO_PERMISSION, "no permission to use the I/O ports"},
        KernelCase{"DevPortInsteadOfIoperm", ENOSYS, 0, VORLIXIO_GRANTED, VORLIXIO_FAIL_NONE, ""}),
    [](const auto& i) { return std::string(i.param.name); });

// --- the guard -----------------------------------------------------------------------------

void ReachTheHardware() {
    // Without the grant the read would be refused before it got as far as the guard.
    VorlixIO_GrantBoard(0x300, 0, 0);
    In8255(0x300);
}

TEST_F(PortLibraryTest, TheTestGuardFailsATestThatWouldReachARealPort) {
    const unsigned before = vx::test::PortGuardHits();
    // Passes only if the call raises exactly one non-fatal failure with this text, and keeps that
    // failure from failing this test.
    EXPECT_NONFATAL_FAILURE(ReachTheHardware(), "real I/O port 300");
    EXPECT_EQ(vx::test::PortGuardHits(), before + 1);
    // A bus in place keeps the hardware out of reach.
    vorlixio::SimulatedBus bus;
    bus.install();
    // The grant made in ReachTheHardware still holds, so this read is admitted and goes to the
    // bus, leaving the guard's count as it was.
    In8255(0x300);
    EXPECT_EQ(vx::test::PortGuardHits(), before + 1);
}

} // namespace
