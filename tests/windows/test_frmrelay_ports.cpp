// SPDX-License-Identifier: MIT
// The main window and the boards' ports: a board whose ports lie outside the allowed range is
// told about once and runs in emulation, and the port-access message never holds the relays.
#include "tests/support/frmrelay_fixture.h"
#include "tests/support/paramnames.h"

#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "portio/vorlixio.h"
#include "tests/support/portguard.h"
#include "tests/support/stderrcapture.h"
#include "windows/modStartup.h"

#include <cerrno>

namespace vx::test {
namespace {

class PortsWindowTest : public RelayWindowTest {
protected:
    void SetUp() override {
        RelayWindowTest::SetUp();
        // The port listing writes into the log folder: keep it inside the prefix.
        ConfigRecord.LogFilePath = QStringLiteral("c:\\");
    }
    void TearDown() override {
        setPortAccessProbe(nullptr);
        RelayWindowTest::TearDown();
    }
    // Relay 0 is due from 07:00 to 09:00; the clock stands at 08:00.
    void scheduleRelay0() {
        w->data.StartTime[0] = QStringLiteral("07:00");
        w->data.EndTime[0] = QStringLiteral("09:00");
    }
    // Lets the window's queued work run, as the event loop does between two ticks.
    static void idle() { QCoreApplication::processEvents(); }
    static bool inWindow(const vorlixio::PortAccess& a) {
        return a.port >= VORLIXIO_FIRST_PORT && a.port <= VORLIXIO_LAST_PORT;
    }
};

TEST_F(PortsWindowTest, HostileHiveIsToldOnceTouchesNoPortAndRunsTheBoardInEmulation) {
    // A hive that would reset the PC through the keyboard controller (FE to port 64) and then
    // switch relays on the CMOS clock's ports 70 / 71.
    clsConfiguration().ConfigurationSaveToReg();
    const auto set = [](const char* name, const char* value) {
        RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyWrite, QStringLiteral("String"),
                         QString::fromLatin1(name), QString::fromLatin1(value));
    };
    set("CntlAddress1", "100");
    set("PortConfigValue1", "254");
    set("BaseAddress1", "112");
    set("InputAddress1", "113");
    set("RunNoBoards", "0");
    ConfigRecord = ConfigRecordType{};
    ASSERT_EQ(StartupConfigCheck(), std::optional<bool>(true));
    ASSERT_EQ(ConfigRecord.Boards[0].CntlAddress, 100);
    ASSERT_FALSE(ConfigRecord.RunNoBoards);
    ASSERT_EQ(boxes.count(), 0u);

    StderrCapture journal;
    bus.clearLog();
    open();
    idle();
    scheduleRelay0();
    for (int i = 0; i < 3; ++i) {
        tick();
        idle();
    }

    ASSERT_EQ(boxes.count(), 1u);
    const QString text = boxes.last().prompt;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Board 1 is not driven: "))) << text.toStdString();
    for (const char* part : {"On/Off Address H70 (Dec 112)", "Inputs Address H71 (Dec 113)",
                             "Control Address H64 (Dec 100)", "outside the range H200-H403 (Dec 512-1027)"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << "\n" << text.toStdString();
    EXPECT_EQ(boxes.last().flags, vbOKOnly + vbExclamation);
    EXPECT_TRUE(journal.text().contains(QStringLiteral("vorlix: Board 1 is not driven")))
        << journal.text().toStdString();

    // Nothing reached the bus, so nothing would have reached the hardware.
    for (const auto& a : bus.log())
        EXPECT_TRUE(inWindow(a)) << vorlixio::toString(a);
    EXPECT_TRUE(bus.log().empty()) << vorlixio::toString(bus.log());
    // The relay runs in emulation: switched on in memory and shown on.
    EXPECT_EQ(w->data.EmulatedOutputs[0], 0x01);
    EXPECT_EQ(w->shpOnOffLight[0]->BackColor(), cRelayON);

    // Leaving with Reset On Exit touches no port either.
    ConfigRecord.Boards[0].ResetOnExit = 1;
    ASSERT_TRUE(w->Unload(vbFormCode));
    EXPECT_TRUE(bus.log().empty()) << vorlixio::toString(bus.log());
}

TEST_F(PortsWindowTest, BoardAtH400SwitchesOnTheBus) {
    ConfigRecord.Boards[0].BaseAddress = 0x400;
    ConfigRecord.Boards[0].InputAddress = 0x401;
    ConfigRecord.Boards[0].CntlAddress = 0x403;
    ConfigRecord.Boards[0].PortConfigValue = 0x80;
    bus.setInput(0x401, 0x04);
    open();
    scheduleRelay0();
    tick();
    const std::string log = vorlixio::toString(bus.log());
    EXPECT_EQ(log.rfind("out 403=80, out 400=00, out 401=00, in 400=00, out 400=01, ", 0), 0u) << log;
    EXPECT_TRUE(log.ends_with("in 400=01, in 401=04")) << log;
    EXPECT_EQ(bus.latch(0x400), 0x01);
    EXPECT_EQ(w->shpOnOffLight[0]->BackColor(), cRelayON);
    EXPECT_EQ(w->lblCounter[2]->BackColor(), cInputON);
    EXPECT_EQ(boxes.count(), 0u);
}

PortAccessState NoPermission() {
    return {true, QStringLiteral("I/O port H300 could not be reached: the program has no permission."),
            VORLIXIO_FAIL_NO_PERMISSION};
}

TEST_F(PortsWindowTest, PortAccessMessageWaitsForTheTimerAndComesOnce) {
    setPortAccessProbe(&NoPermission);
    StderrCapture journal;
    open();
    bool timerRanDuringBox = false;
    int ticksDuringBox = 0;
    boxes.onShow([&](const MsgBoxRequest&) {
        timerRanDuringBox = w->tmrCheckTime->Enabled();
        // The timer goes on firing while the box is open; such a tick does not tell it again.
        tick();
        ++ticksDuringBox;
    });
    scheduleRelay0();

    // The tick meets the failure with its timer stopped: the message waits.
    w->tmrCheckTime->setEnabled(false);
    w->data.FlagTimerAllowed = false;
    tick();
    idle();
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(journal.text().contains(QStringLiteral("vorlix: I/O port H300 could not be reached")))
        << journal.text().toStdString();

    // Once the timer runs again it is shown, from the event loop, and only once.
    w->data.FlagTimerAllowed = true;
    SetTimerState(w->data);
    idle();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(timerRanDuringBox);
    EXPECT_EQ(ticksDuringBox, 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral(
        "The relay board could not be reached: the program has no permission to use the I/O ports.")));
    EXPECT_TRUE(boxes.last().prompt.contains(NoPermission().text));
    tick();
    w->mnuToolListAddress_H200_H3FF->action()->trigger();
    idle();
    EXPECT_EQ(boxes.count(), 1u);
}

// In emulation mode the tick uses no port and has nothing to tell; the port listing reads the
// hardware there too, so it tells once that it could not.
TEST_F(PortsWindowTest, InEmulationModeOnlyThePortListingTellsOfNoPortAccess) {
    setPortAccessProbe(&NoPermission);
    ConfigRecord.RunNoBoards = true;
    open();
    scheduleRelay0();
    tick();
    idle();
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(bus.log().empty());
    for (int i = 0; i < 2; ++i) {
        w->mnuToolListAddress_H200_H3FF->action()->trigger();
        idle();
    }
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.contains(NoPermission().text));
    EXPECT_TRUE(bus.writes().empty());
}

TEST_F(PortsWindowTest, NoPermissionFromTheKernelIsToldWithItsReason) {
    bus.uninstall();
    FakePortSystem kernel(EPERM, EACCES);
    open();
    scheduleRelay0();
    tick();
    idle();
    EXPECT_TRUE(kernel.accesses().empty());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("no permission to use the I/O ports")));
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("cap_sys_rawio")));
}

TEST_F(PortsWindowTest, KernelWithoutPortAccessIsToldSoAndNotAskedForRoot) {
    bus.uninstall();
    FakePortSystem kernel(ENOSYS, ENOENT);
    open();
    scheduleRelay0();
    tick();
    idle();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.startsWith(
        QStringLiteral("The relay board cannot be reached: this kernel offers no access to the I/O ports.")));
    EXPECT_FALSE(boxes.last().prompt.contains(QStringLiteral("root")));
}

// Every stored output port that cannot be a board's is told in the same message, whether the
// number fits the field and lies outside the range, or the text is no 16-bit number at all; the
// board is not driven either way.
struct StoredPortCase {
    const char* stored;
    const char* named; // how the message names it
};

void PrintTo(const StoredPortCase& c, std::ostream* os) {
    *os << c.stored;
}

class StoredPortTest : public PortsWindowTest, public ::testing::WithParamInterface<StoredPortCase> {};

TEST_P(StoredPortTest, IsNamedInTheBoardMessageAndTheBoardRunsInEmulation) {
    const auto& c = GetParam();
    clsConfiguration().ConfigurationSaveToReg();
    const auto set = [](const char* name, const char* value) {
        RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyWrite, QStringLiteral("String"),
                         QString::fromLatin1(name), QString::fromLatin1(value));
    };
    set("BaseAddress1", c.stored);
    set("InputAddress1", "769");
    set("RunNoBoards", "0");
    ConfigRecord = ConfigRecordType{};
    ASSERT_EQ(StartupConfigCheck(), std::optional<bool>(true));
    ASSERT_FALSE(ConfigRecord.RunNoBoards);
    // A text that does not convert keeps its load-error box: the board message comes besides.
    boxes.clear();

    StderrCapture journal;
    bus.clearLog();
    open();
    idle();
    scheduleRelay0();
    tick();
    idle();

    ASSERT_EQ(boxes.count(), 1u);
    const QString text = boxes.last().prompt;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Board 1 is not driven: On/Off Address ") +
                                QString::fromLatin1(c.named)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("H200-H403 (Dec 512-1027)"))) << text.toStdString();
    EXPECT_EQ(boxes.last().flags, vbOKOnly + vbExclamation);
    EXPECT_TRUE(journal.text().contains(QStringLiteral("vorlix: Board 1 is not driven: On/Off Address ") +
                                        QString::fromLatin1(c.named)))
        << journal.text().toStdString();
    // Not even the board's good input port is read.
    EXPECT_TRUE(bus.log().empty()) << vorlixio::toString(bus.log());
    EXPECT_FALSE(VorlixIO_PortGranted(0x301));
}

INSTANTIATE_TEST_SUITE_P(Values, StoredPortTest,
                         ::testing::Values(StoredPortCase{"65535", "\"65535\" is not a port number"},
                                           StoredPortCase{"99999", "\"99999\" is not a port number"},
                                           StoredPortCase{"abc", "\"abc\" is not a port number"},
                                           StoredPortCase{"1e10", "\"1e10\" is not a port number"},
                                           StoredPortCase{"0x300", "\"0x300\" is not a port number"},
                                           StoredPortCase{"100", "H64 (Dec 100) lies outside the range"},
                                           StoredPortCase{"-1", "HFFFF (Dec -1) lies outside the range"},
                                           StoredPortCase{"1028", "H404 (Dec 1028) lies outside the range"}),
                         ParamNames([](const StoredPortCase& c) { return c.stored; }));

} // namespace
} // namespace vx::test
