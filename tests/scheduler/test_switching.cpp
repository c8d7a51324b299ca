// SPDX-License-Identifier: MIT
#include "scheduler/statetexts.h"
#include "scheduler/switching.h"

#include "portio/vorlixio.h"
#include "tests/support/doubles/simbus.h"
#include "tests/support/paramnames.h"
#include "tests/support/testenv.h"

#include <chrono>
#include <gtest/gtest.h>

namespace vx {
namespace {

using vorlixio::PortAccess;
using Log = std::vector<PortAccess>;

// In and Out build the entries a test expects in the bus log. For a read, v is the byte the bus
// delivered, so an expected log also fixes what the switching code saw before it wrote.
PortAccess In(std::uint16_t port, std::uint8_t v) {
    return {PortAccess::In, port, v};
}
PortAccess Out(std::uint16_t port, std::uint8_t v) {
    return {PortAccess::Out, port, v};
}

// Base is the output port and is also read back before each relay switch. Input is a separate port
// for the board's inputs, and Cntl takes the control word.
constexpr std::uint16_t Base = 0x300;
constexpr std::uint16_t Input = 0x301;
constexpr std::uint16_t Cntl = 0x303;

// Board 0 at 300/301/303 with control word 80 hex, a simulated bus, and every relay at rest
// (read back off, wanted off) so that only what a test arranges switches. The record and the
// port-access probe go back through PrefixTest's guard.
class SwitchingTest : public test::PrefixTest {
protected:
    void SetUp() override {
        // Replacing the whole record clears the settings a test does not mention, such as
        // emulation, reset on exit and the step delay mode. Only board 0 gets addresses here.
        ConfigRecord = ConfigRecordType{};
        auto& b0 = ConfigRecord.Boards[0];
        b0.ChipSetType = QStringLiteral("PIO-24");
        b0.BaseAddress = Base;
        b0.InputAddress = Input;
        b0.CntlAddress = Cntl;
        b0.PortConfigValue = 0x80;
        // All records are set, not only the ones a test uses, because the tick goes through the
        // other relays too and a single differing pair would add accesses to the log.
        for (auto& s : d.ScheduleRecords) {
            s.ReadBackState = 0;
            s.WantedState = 0;
        }
        bus.install();
    }
    ScheduleRecord& slot(int i) { return d.ScheduleRecords[static_cast<std::size_t>(i)]; }
    // Logs are compared as text, so a failed expectation prints the ports and bytes in order.
    std::string log() const { return vorlixio::toString(bus.log()); }

    RelayData d;
    vorlixio::SimulatedBus bus;
};

std::string str(const Log& l) {
    return vorlixio::toString(l);
}

// --- the switching rule of the tick -------------------------------------------------------

enum class Act { None, On, Off, Box };

// R is put into ReadBackState and W into WantedState. The tables use 9 as a value that is neither
// off (0) nor on (1).
struct RuleCase {
    bool invert;
    std::int16_t R;
    std::int16_t W;
    Act act;
};

// GoogleTest finds this overload by argument type and uses it to describe a failing case instead
// of dumping the bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << (c.invert ? "inverted" : "plain") << " R=" << c.R << " W=" << c.W;
}

class ApplyRuleTest : public SwitchingTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ApplyRuleTest, SwitchesOnlyWhereTheTableSays) {
    const auto c = GetParam();
    // Bits of other relays set by someone else: a switch must keep them.
    bus.poke(Base, 0x81);
    // Relay 2 has the mask 0x04. Starting from 0x81, switching on gives 0x81 | 0x04 = 0x85.
    // Switching off gives 0x81 again, because the bit was already clear, yet the write is still
    // expected.
    slot(2).Invert = c.invert;
    slot(2).ReadBackState = c.R;
    slot(2).WantedState = c.W;

    RelaysApplyWantedState(d);

    // The list stays empty for None and Box, so even a lone read without a write would fail the
    // test.
    Log expected;
    if (c.act == Act::On) expected = {In(Base, 0x81), Out(Base, 0x85)};
    if (c.act == Act::Off) expected = {In(Base, 0x81), Out(Base, 0x81)};
    EXPECT_EQ(log(), str(expected));
    if (c.act == Act::Box) {
        // ASSERT rather than EXPECT: with no box recorded the test must stop here, before last()
        // is used.
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("Error Did Not Evaluate Old / New State Correctly"));
        EXPECT_EQ(boxes.last().flags, vbOKOnly);
        EXPECT_EQ(boxes.last().title, AppTitle());
    } else {
        EXPECT_EQ(boxes.count(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PlainAndInverted, ApplyRuleTest,
    ::testing::Values(
        // plain: drive the relay to W
        RuleCase{false, 0, 0, Act::None}, RuleCase{false, 0, 1, Act::On}, RuleCase{false, 1, 1, Act::None},
        RuleCase{false, 1, 0, Act::Off}, RuleCase{false, 9, 1, Act::On}, RuleCase{false, 9, 0, Act::Off},
        RuleCase{false, 9, 9, Act::Box}, RuleCase{false, 0, 9, Act::Box}, RuleCase{false, 1, 9, Act::Box},
        // inverted: drive it to the opposite of W; unknown pairs pass in silence
        RuleCase{true, 0, 0, Act::On}, RuleCase{true, 0, 1, Act::None}, RuleCase{true, 1, 1, Act::Off},
        RuleCase{true, 1, 0, Act::None}, RuleCase{true, 9, 1, Act::Off}, RuleCase{true, 9, 0, Act::On},
        RuleCase{true, 9, 9, Act::None}, RuleCase{true, 1, 9, Act::None}),
    test::ParamNames([](const RuleCase& c) {
        // The three values together are unique within the table, which GoogleTest requires of test
        // names. Names may hold only letters, digits and underscores, so a negative R or W in a
        // new row would need another spelling.
        return (c.invert ? "Inverted_R" : "Plain_R") + std::to_string(c.R) + "_W" + std::to_string(c.W);
    }));

// HardStop overrides the switching rule. Without it, {false, 1, 1} and {true, 9, 9} would do
// nothing, and {true, 0, 0} and {false, 9, 1} would switch on. With it, each case switches off.
TEST_F(SwitchingTest, StopSwitchesOffOnEveryTickWhateverTheStateAndInvert) {
    struct {
        bool invert;
        std::int16_t R, W;
    } cases[] = {{false, 0, 0}, {false, 1, 1}, {true, 0, 0}, {true, 9, 9}, {false, 9, 1}};
    for (const auto& c : cases) {
        slot(5).HardStop = true;
        slot(5).Invert = c.invert;
        slot(5).ReadBackState = c.R;
        slot(5).WantedState = c.W;
        // The previous case left 0xDF in the port, so the byte is set back to 0xFF and the log
        // emptied before each case.
        bus.poke(Base, 0xFF);
        bus.clearLog();
        RelaysApplyWantedState(d);
        // The second tick shows that the off command is repeated: relay 5 has the mask 0x20, so
        // the first tick turns 0xFF into 0xDF, and the second reads 0xDF and writes 0xDF once
        // more.
        RelaysApplyWantedState(d);
        EXPECT_EQ(log(), str({In(Base, 0xFF), Out(Base, 0xDF), In(Base, 0xDF), Out(Base, 0xDF)}))
            << c.invert << " " << c.R << " " << c.W;
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(SwitchingTest, ApplyStepComparesWithTheReadBackNotTheLastCommand) {
    // A relay switched by hand (or by another program) is put back at the next tick.
    slot(0).ReadBackState = 1;
    slot(0).WantedState = 0;
    slot(7).ReadBackState = 0;
    slot(7).WantedState = 1;
    bus.poke(Base, 0x01);
    // The relays are handled in ascending order, each with its own read and write. Relay 0 turns
    // 0x01 into 0x00, and relay 7 then reads that 0x00 and writes 0x80. One combined write for
    // both would fail here.
    RelaysApplyWantedState(d);
    EXPECT_EQ(log(), str({In(Base, 0x01), Out(Base, 0x00), In(Base, 0x00), Out(Base, 0x80)}));
}

// The type must match exactly: lower case or a trailing blank leaves the delay at 2000.
TEST_F(SwitchingTest, PclAndAclBoardsClearAnArmedStepDelayOnEveryTick) {
    struct {
        const char* type;
        std::int16_t after;
    } cases[] = {{"PCL-725", 0}, {"ACL-7125", 0}, {"pcl-725", 2000}, {"PCL-725 ", 2000}, {"PIO-24", 2000}};
    for (const auto& c : cases) {
        ConfigRecord.Boards[0].ChipSetType = QString::fromLatin1(c.type);
        // The mode is armed again for each case, since a matching board type in an earlier case
        // has set it to 0.
        ConfigRecord.StepDelayMode = 2000;
        RelaysApplyWantedState(d);
        EXPECT_EQ(ConfigRecord.StepDelayMode, c.after) << c.type;
    }
    // All relays are at rest, so the delay is cleared even on ticks that switch nothing.
    EXPECT_EQ(bus.accessCount(), 0u);
}

// --- single switches, masks, read-modify-write --------------------------------------------

TEST_F(SwitchingTest, ReadModifyWriteKeepsForeignBits) {
    bus.poke(Base, 0xFF);
    // The mask of relay 2 is 4, so switching off writes 0xFF & ~4 = 251 and switching on below
    // writes 0x10 | 4 = 0x14. The other bits come from the read, not from a remembered byte.
    RelayOff(d, 0, 2);
    EXPECT_EQ(log(), str({In(Base, 0xFF), Out(Base, 251)}));
    EXPECT_EQ(bus.latch(Base), 251);

    bus.clearLog();
    bus.poke(Base, 0x10);
    RelayOn(d, 0, 2);
    EXPECT_EQ(log(), str({In(Base, 0x10), Out(Base, 0x14)}));
    EXPECT_EQ(boxes.count(), 0u);
}

// The grants handed to the port library are kept from one access to the next, and given again
// when the library revoked them or the record holds other ports: the next access reaches the
// board either way, and a port no longer the board's is refused.
TEST_F(SwitchingTest, GrantsFollowARevocationAndANewPortAtTheNextAccess) {
    RelayOn(d, 0, 0);
    ASSERT_EQ(bus.latch(Base), 0x01);
    VorlixIO_RevokeAll();
    // After the revocation this switch must obtain the grant again by itself. The latch going from
    // 0x01 to 0x03 shows that both its read and its write reached the port.
    RelayOn(d, 0, 1);
    EXPECT_EQ(bus.latch(Base), 0x03);
    EXPECT_TRUE(VorlixIO_PortGranted(Base));

    constexpr std::uint16_t Moved = 0x310;
    // The new address is used at the next switch without configuring the board again. Its latch
    // starts at 0, so relay 2 gives 0x04 and nothing is carried over from the old port.
    ConfigRecord.Boards[0].BaseAddress = Moved;
    bus.clearLog();
    RelayOn(d, 0, 2);
    EXPECT_EQ(log(), str({In(Moved, 0x00), Out(Moved, 0x04)}));
    EXPECT_FALSE(VorlixIO_PortGranted(Base));
    // A refused read returns 0, which could also be a real byte; only VorlixIO_Failed tells the
    // two apart.
    EXPECT_EQ(In8255(static_cast<std::int16_t>(Base)), 0);
    EXPECT_TRUE(VorlixIO_Failed());
}

TEST_F(SwitchingTest, GetANDORMasksAndTheErrorBox) {
    // The mask is a single bit counted from 0, so relay 0 gives 1 and relay 7 gives 128.
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(GetANDOR(r), 1 << r) << r;
    EXPECT_EQ(boxes.count(), 0u);

    // 8 and -1 are the nearest numbers outside 0 to 7. Both return the mask 0 after one message.
    for (int bad : {8, -1}) {
        boxes.clear();
        EXPECT_EQ(GetANDOR(bad), 0);
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("GetANDOR Error, Relay#:") + QString::number(bad));
        EXPECT_EQ(boxes.last().flags, vbOKOnly);
        EXPECT_EQ(boxes.last().title, AppTitle());
    }

    // A bad relay number still reads the port and writes back the same byte.
    bus.poke(Base, 0x5A);
    bus.clearLog();
    // With the mask 0 the write is 0x5A | 0 = 0x5A, so no relay changes although the port is
    // accessed.
    RelayOn(d, 0, 8);
    EXPECT_EQ(log(), str({In(Base, 0x5A), Out(Base, 0x5A)}));
}

TEST_F(SwitchingTest, PortZeroDisablesItsAccess) {
    ConfigRecord.Boards[0].BaseAddress = 0;
    ConfigRecord.Boards[0].InputAddress = 0;
    // 77 is a marker: it must be overwritten with 0, which shows that a disabled read still sets
    // its result.
    std::uint8_t byte = 77;
    RelayOn(d, 0, 1);
    RelayOff(d, 0, 1);
    BoardReadOutputs(d, 0, 0, 0, 0, 0, 0, byte);
    EXPECT_EQ(byte, 0);
    byte = 77;
    BoardReadInputs(d, 0, 0, 0, 0, 0, 0, byte);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(bus.accessCount(), 0u);
}

TEST_F(SwitchingTest, RegisterReadsOutsideEmulation) {
    // The two ports hold different bytes, so reading the wrong one would show in the result as
    // well as in the log.
    bus.poke(Base, 0x89);
    bus.setInput(Input, 0x02);
    std::uint8_t out = 0, in = 0;
    BoardReadOutputs(d, Base, Input, Cntl, 0x80, 0, 0, out);
    BoardReadInputs(d, Base, Input, Cntl, 0x80, 0, 0, in);
    EXPECT_EQ(out, 0x89);
    EXPECT_EQ(in, 0x02);
    EXPECT_EQ(log(), str({In(Base, 0x89), In(Input, 0x02)}));
}

// --- board initialisation -----------------------------------------------------------------

TEST_F(SwitchingTest, BoardPortsInitWritesControlWordFirstAndOnlyWhenBothAreSet) {
    // The control port and the control word must both be nonzero, otherwise nothing is written,
    // not even the zeros. Once they are, a zero output or input address drops only its own write:
    // {0, 0x301, 0x303, 0x89} still gives the control word and one zero to 0x301.
    struct {
        std::int16_t base, input, cntl, config;
        bool emulation;
        Log expected;
    } cases[] = {
        {0x300, 0x301, 0x303, 0x80, false, {Out(0x303, 0x80), Out(0x300, 0), Out(0x301, 0)}},
        {0, 0x301, 0x303, 0x89, false, {Out(0x303, 0x89), Out(0x301, 0)}},
        {0x300, 0, 0x303, 0x80, false, {Out(0x303, 0x80), Out(0x300, 0)}},
        {0x300, 0x301, 0x303, 0, false, {}},
        {0x300, 0x301, 0, 0x80, false, {}},
        {0x300, 0x301, 0x303, 0x80, true, {}},
    };
    for (const auto& c : cases) {
        ConfigRecord.RunNoBoards = c.emulation;
        bus.clearLog();
        std::uint8_t byte = 0;
        BoardPortsInit(d, c.base, c.input, c.cntl, c.config, 0, 0, byte);
        EXPECT_EQ(log(), str(c.expected)) << c.base << " " << c.input << " " << c.cntl << " " << c.config;
    }
}

TEST_F(SwitchingTest, BoardsConfigureAllReadsTheRecordAtTheCall) {
    BoardsConfigureAll(d);
    // Only board 0 has addresses, so configuring all boards gives just its three writes, in the
    // order control, output, input.
    EXPECT_EQ(log(), str({Out(Cntl, 0x80), Out(Base, 0), Out(Input, 0)}));

    // Nothing is cached: a changed record is used at the next call.
    ConfigRecord.Boards[0].CntlAddress = 0x307;
    ConfigRecord.Boards[0].PortConfigValue = 0x9B;
    bus.clearLog();
    BoardConfigure(d, 0);
    EXPECT_EQ(log(), str({Out(0x307, 0x9B), Out(Base, 0), Out(Input, 0)}));

    EXPECT_EQ(BoardBaseAddressGet(0), Base);
    EXPECT_EQ(BoardInputAddressGet(0), Input);
    EXPECT_EQ(BoardCntlAddressGet(0), 0x307);
    EXPECT_EQ(BoardPortConfigGet(0), 0x9B);
    ConfigRecord.Boards[3].BaseAddress = 0x330;
    EXPECT_EQ(BoardBaseAddressGet(3), 0x330);
}

// --- emulation ----------------------------------------------------------------------------

TEST_F(SwitchingTest, EmulationKeepsTheRegisterInMemoryAndTouchesNoPort) {
    // Switching follows the same masks as on the bus, but on a byte in RelayData: relays 3 and 5
    // give 8 + 32 = 40, and clearing relay 3 leaves 32.
    ConfigRecord.RunNoBoards = true;
    RelayOn(d, 0, 3);
    RelayOn(d, 0, 5);
    EXPECT_EQ(d.EmulatedOutputs[0], 40);
    std::uint8_t byte = 0;
    BoardReadInputs(d, Base, Input, Cntl, 0x80, 0, 0, byte);
    EXPECT_EQ(byte, 40); // the outputs read back as the inputs
    RelayOff(d, 0, 3);
    EXPECT_EQ(d.EmulatedOutputs[0], 32);
    BoardReadOutputs(d, Base, Input, Cntl, 0x80, 0, 0, byte);
    EXPECT_EQ(byte, 32);

    // The tick in emulation: switching and read-back without a single port access.
    slot(1).WantedState = 1;
    // Relay 5 was switched on directly while its record still rests at 0 and 0, so the tick leaves
    // its bit alone. Only relay 1 differs, giving 32 | 2 = 34.
    RelaysApplyWantedState(d);
    EXPECT_EQ(d.EmulatedOutputs[0], 34);
    EXPECT_EQ(d.EmulatedSpareOutput, 0);
    EXPECT_EQ(bus.accessCount(), 0u);
}

TEST_F(SwitchingTest, EmulatedRegisterIsSelectedByBasePort) {
    ConfigRecord.RunNoBoards = true;
    ConfigRecord.Boards[1].BaseAddress = 0x310; // a board this build does not run
    ConfigRecord.Boards[1].InputAddress = 0x311;
    std::uint8_t byte = 0;

    // The port selects the register, not the board number passed along: this call names board 0
    // but lands in the spare register because 0x320 belongs to no board.
    RelayBitSet(d, 0x320, 0, 0, 0, 0, 0, byte); // no board's port
    EXPECT_EQ(d.EmulatedSpareOutput, 0x01);
    // Relay 1 adds 0x02 to the 0x01 already in the spare register, giving 0x03.
    RelayBitSet(d, 0x310, 0, 0, 0, 1, 1, byte); // only board 1's port: shares the spare register
    EXPECT_EQ(d.EmulatedSpareOutput, 0x03);
    EXPECT_EQ(d.EmulatedOutputs[0], 0);
    BoardReadOutputs(d, 0x310, 0, 0, 0, 1, 0, byte);
    EXPECT_EQ(byte, 0x03);
    BoardReadInputs(d, 0, 0x311, 0, 0, 1, 0, byte);
    EXPECT_EQ(byte, 0x03);
    // An unknown input port reads as 0, not as the spare register, which still holds 0x03 here.
    BoardReadInputs(d, 0, 0x3F0, 0, 0, 0, 0, byte); // no board's input port
    EXPECT_EQ(byte, 0);

    // A port shared by boards 0 and 1 always selects board 0.
    ConfigRecord.Boards[1].BaseAddress = Base;
    // The call names board 1, relay 7, yet bit 0x80 lands in the register of board 0 and the spare
    // register keeps 0x03.
    RelayBitSet(d, Base, 0, 0, 0, 1, 7, byte);
    EXPECT_EQ(d.EmulatedOutputs[0], 0x80);
    EXPECT_EQ(d.EmulatedSpareOutput, 0x03);
    EXPECT_EQ(bus.accessCount(), 0u);
}

TEST_F(SwitchingTest, EmulationWithoutBasePortSwitchesNothing) {
    ConfigRecord.RunNoBoards = true;
    ConfigRecord.Boards[0].BaseAddress = 0;
    slot(4).WantedState = 1;
    for (int tick = 0; tick < 2; ++tick) {
        RelaysApplyWantedState(d);
        std::uint8_t out = 99;
        BoardReadOutputs(d, BoardBaseAddressGet(0), Input, Cntl, 0x80, 0, 0, out);
        EXPECT_EQ(out, 0);
        // Restores the difference between read back and wanted, so the second pass also asks for a
        // switch and must again change nothing.
        slot(4).ReadBackState = 0;
    }
    EXPECT_EQ(d.EmulatedOutputs[0], 0);
    EXPECT_EQ(d.EmulatedSpareOutput, 0);
}

// --- all-relay operations and exit --------------------------------------------------------

TEST_F(SwitchingTest, AllOnSwitchesRelayByRelayAndDisarmsToggles) {
    for (auto& s : d.ScheduleRecords)
        s.NextToggleTick = 1234;
    RelaysAllOn(d);
    // The expected log is built step by step: each read returns the byte of the write before it,
    // so the writes run 0x01, 0x03, 0x07 up to 0xFF, 16 accesses in all.
    Log expected;
    std::uint8_t v = 0;
    for (int r = 0; r < 8; ++r) {
        expected.push_back(In(Base, v));
        v = static_cast<std::uint8_t>(v | (1 << r));
        expected.push_back(Out(Base, v));
    }
    EXPECT_EQ(log(), str(expected));
    // Clearing the toggle times matters as much as the switching, since a pending toggle could
    // change a relay again later. The check covers every record.
    for (auto& s : d.ScheduleRecords)
        EXPECT_EQ(s.NextToggleTick, 0u);
}

TEST_F(SwitchingTest, AllOffOnResetOnlyForResetBoardsOrInEmulation) {
    for (auto& s : d.ScheduleRecords)
        s.NextToggleTick = 1234;
    bus.poke(Base, 0xFF);
    RelaysAllOffOnReset(d); // neither ResetOnExit nor emulation: left alone
    EXPECT_EQ(bus.accessCount(), 0u);
    // A board that is left alone also keeps its pending toggles.
    EXPECT_EQ(slot(0).NextToggleTick, 1234u);

    ConfigRecord.Boards[0].ResetOnExit = 1;
    RelaysAllOffOnReset(d);
    Log expected;
    // Starting from 0xFF the writes run 0xFE, 0xFC, 0xF8 down to 0x00, one relay at a time.
    std::uint8_t v = 0xFF;
    for (int r = 0; r < 8; ++r) {
        expected.push_back(In(Base, v));
        v = static_cast<std::uint8_t>(v & ~(1 << r));
        expected.push_back(Out(Base, v));
    }
    EXPECT_EQ(log(), str(expected));
    for (auto& s : d.ScheduleRecords)
        EXPECT_EQ(s.NextToggleTick, 0u);

    ConfigRecord.Boards[0].ResetOnExit = 0;
    // Emulation alone is enough: with ResetOnExit back at 0 the register is still cleared from
    // 0xA5 to 0, without a port access.
    ConfigRecord.RunNoBoards = true;
    d.EmulatedOutputs[0] = 0xA5;
    bus.clearLog();
    RelaysAllOffOnReset(d);
    EXPECT_EQ(d.EmulatedOutputs[0], 0);
    EXPECT_EQ(bus.accessCount(), 0u);
}

// Unlike the relay by relay reset, this is one plain write of 0 with no read before it. It needs
// ResetOnExit, a nonzero output address and emulation off; each of the last three cases breaks one
// of these.
TEST_F(SwitchingTest, ExitZeroesTheOutputPortOfResetBoardsOutsideEmulation) {
    struct {
        std::int16_t reset, base;
        bool emulation;
        Log expected;
    } cases[] = {
        {1, 0x300, false, {Out(0x300, 0)}},
        {0, 0x300, false, {}},
        {1, 0, false, {}},
        {1, 0x300, true, {}},
    };
    for (const auto& c : cases) {
        ConfigRecord.Boards[0].ResetOnExit = c.reset;
        ConfigRecord.Boards[0].BaseAddress = c.base;
        ConfigRecord.RunNoBoards = c.emulation;
        bus.clearLog();
        BoardsZeroOutputsOnExit(d);
        EXPECT_EQ(log(), str(c.expected)) << c.reset << " " << c.base << " " << c.emulation;
    }
}

TEST_F(SwitchingTest, ExitInEmulationSwitchesOffInMemoryOnly) {
    ConfigRecord.RunNoBoards = true;
    ConfigRecord.Boards[0].ResetOnExit = 1;
    d.EmulatedOutputs[0] = 0xFF;
    RelaysAllOffOnReset(d);
    // The second call has a board marked for reset and a valid address, so only emulation keeps it
    // from writing to the port.
    BoardsZeroOutputsOnExit(d);
    EXPECT_EQ(d.EmulatedOutputs[0], 0);
    EXPECT_EQ(bus.accessCount(), 0u);
}

// --- step delay ---------------------------------------------------------------------------

TEST_F(SwitchingTest, StepDelayPausesOnlyAtMode2000) {
    using namespace std::chrono;
    // 1999 and 2001 show that the mode is compared for equality and is not a threshold. The limit
    // of 10 ms lies well below the 20 ms expected at 2000.
    for (std::int16_t mode : {0, 1000, 1999, 2001}) {
        ConfigRecord.StepDelayMode = mode;
        const auto t0 = steady_clock::now();
        StepDelay();
        EXPECT_LT(steady_clock::now() - t0, milliseconds(10)) << mode;
    }
    ConfigRecord.StepDelayMode = 2000;
    const auto t0 = steady_clock::now();
    StepDelay();
    const auto took = steady_clock::now() - t0;
    EXPECT_GE(took, milliseconds(20));
    // The upper limit is wide because a busy machine may wake the thread late; the lower limit is
    // the one that proves the pause.
    EXPECT_LT(took, milliseconds(500));
}

// --- port access failure --------------------------------------------------------------------

PortAccessState FakeFailure() {
    return {true, QStringLiteral("I/O port H300 could not be reached: no access to the I/O ports.")};
}
// The counter lives outside the probe and keeps its value between tests, so a test must set it to
// 0 before counting.
int probeCalls = 0;
// A default PortAccessState stands for working access, so this probe never causes a message.
PortAccessState CountingHealthyProbe() {
    ++probeCalls;
    return {};
}

TEST_F(SwitchingTest, PortFailureIsToldOnceAndSwitchingGoesOn) {
    setPortAccessProbe(&FakeFailure);
    // A tick nested in the open box must not tell it again.
    boxes.onShow([this](const MsgBoxRequest&) { RelayOn(d, 0, 6); });
    // The outer call sets bit 0x02 and the nested one 0x40, together 0x42. Had the box opened
    // between the outer read and write, the outer write would have used the old byte and lost
    // 0x40.
    RelayOn(d, 0, 1);
    // The box did not come between read and write: both switches reached the bus.
    EXPECT_EQ(bus.latch(Base), 0x42);
    std::uint8_t byte = 0;
    // Reads and configuration meet the same failing probe, so the count of one below shows that
    // all port operations share one report.
    BoardReadOutputs(d, Base, Input, Cntl, 0x80, 0, 0, byte);
    BoardReadInputs(d, Base, Input, Cntl, 0x80, 0, 0, byte);
    BoardsConfigureAll(d);

    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.contains(FakeFailure().text));
    EXPECT_EQ(boxes.last().flags, vbOKOnly + vbExclamation);
    // The flag has to be set before the box opens. Otherwise the nested switch would report again
    // and open a box of its own.
    EXPECT_TRUE(d.PortFailureReported);
}

TEST_F(SwitchingTest, NoFailureCheckInEmulationOrWithoutAccess) {
    setPortAccessProbe(&CountingHealthyProbe);
    probeCalls = 0;
    RelayOn(d, 0, 1);
    // One switch is a read and a write but asks the probe only once.
    EXPECT_EQ(probeCalls, 1);

    // From here a failing probe is in place, so any check that emulation did not skip would show
    // up as a box.
    setPortAccessProbe(&FakeFailure);
    ConfigRecord.RunNoBoards = true;
    RelayOn(d, 0, 1);
    RelaysAllOffOnReset(d);
    std::uint8_t byte = 0;
    BoardReadOutputs(d, Base, Input, Cntl, 0x80, 0, 0, byte);
    BoardsConfigureAll(d);
    BoardsZeroOutputsOnExit(d);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_FALSE(d.PortFailureReported);
}

// --- boards outside the allowed range ---------------------------------------------------------

struct RangeCase {
    const char* name;
    // The addresses are signed 16-bit values, so -1 is port 0xFFFF and counts as outside the
    // range.
    std::int16_t base, input, cntl;
    bool driven;
    const char* says; // part of the message when the board is not driven
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class BoardRangeTest : public SwitchingTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(BoardRangeTest, ABoardOutsideTheRangeIsToldOnceTouchesNoPortAndRunsInEmulation) {
    const auto& c = GetParam();
    auto& b0 = ConfigRecord.Boards[0];
    b0.BaseAddress = c.base;
    b0.InputAddress = c.input;
    b0.CntlAddress = c.cntl;
    // A nonzero control word matters: with 0 the initialisation would write nothing anyway and the
    // test would prove little about the range check.
    b0.PortConfigValue = 0xFE;
    BoardsConfigureAll(d);
    // The second call repeats the same bad addresses and must not open a second box.
    BoardsConfigureAll(d);
    RelayOn(d, 0, 3);
    std::uint8_t out = 0, in = 0;
    BoardReadOutputs(d, c.base, c.input, c.cntl, 0xFE, 0, 0, out);
    BoardReadInputs(d, c.base, c.input, c.cntl, 0xFE, 0, 0, in);
    // Marks the board for reset so that the exit step below would write to its output port if the
    // board were driven.
    ConfigRecord.Boards[0].ResetOnExit = 1;
    BoardsZeroOutputsOnExit(d);

    // Relay 3 gives 0x08 on either path: from the bus for a driven board, from the emulated
    // register otherwise. The caller cannot tell the difference from this byte.
    EXPECT_EQ(out, 0x08);
    for (const auto& a : bus.log())
        EXPECT_TRUE(a.port >= 0x200 && a.port <= 0x403) << vorlixio::toString(a);
    // Driven cases end here, which is why their says may be null: the text checks below would
    // otherwise use it.
    if (c.driven) {
        EXPECT_FALSE(bus.log().empty());
        EXPECT_EQ(boxes.count(), 0u);
        return;
    }
    EXPECT_TRUE(bus.log().empty()) << log();
    // The exit step leaves the emulated register of an undriven board as it was.
    EXPECT_EQ(d.EmulatedOutputs[0], 0x08);
    // The emulated inputs repeat the outputs, but an input address of 0 still reads as 0.
    EXPECT_EQ(in, c.input ? 0x08 : 0);
    ASSERT_EQ(boxes.count(), 1u);
    const QString text = boxes.last().prompt;
    // Messages count boards from 1, so index 0 is told as Board 1.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Board 1 is not driven: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.says))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("outside the range H200-H403 (Dec 512-1027)")))
        << text.toStdString();
    EXPECT_EQ(boxes.last().flags, vbOKOnly + vbExclamation);
}

// One bad address is enough to stop the whole board, as NegativeControlPort shows with a valid
// output and input port. 0x1FF and 0x404 lie one step outside the limits 0x200 and 0x403, while
// BoardAt400 uses 0x403 itself. An address of 0 means unused and is not listed as outside the
// range.
INSTANTIATE_TEST_SUITE_P(
    Boards, BoardRangeTest,
    ::testing::Values(
        RangeCase{
            "KeyboardControllerAndCmosClock", 0x70, 0x71, 0x64, false,
            "On/Off Address H70 (Dec 112), Inputs Address H71 (Dec 113), Control Address H64 (Dec 100) lie"},
        RangeCase{"OutputBelowTheRange", 0x1FF, 0, 0, false, "On/Off Address H1FF (Dec 511) lies"},
        RangeCase{"InputBeyondTheBoardWidth", 0x400, 0x404, 0, false, "Inputs Address H404 (Dec 1028) lies"},
        RangeCase{"NegativeControlPort", 0x300, 0x301, -1, false, "Control Address HFFFF (Dec -1) lies"},
        RangeCase{"BoardAt400", 0x400, 0x401, 0x403, true, nullptr},
        RangeCase{"BoardAt300", 0x300, 0x301, 0x303, true, nullptr}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(SwitchingTest, ARangeMessageIsToldAgainOnlyForOtherValues) {
    ConfigRecord.Boards[0].CntlAddress = 0x64;
    BoardsConfigureAll(d);
    BoardsConfigureAll(d);
    EXPECT_EQ(boxes.count(), 1u);
    // The report is remembered by its values, not by board alone: 0x65 is just as far outside the
    // range as 0x64 but is told as a new problem.
    ConfigRecord.Boards[0].CntlAddress = 0x65;
    BoardsConfigureAll(d);
    EXPECT_EQ(boxes.count(), 2u);
}

struct ReasonCase {
    const char* name;
    int reason;
    const char* lead;
};

void PrintTo(const ReasonCase& c, std::ostream* os) {
    *os << c.name;
}

class PortAccessReasonTest : public SwitchingTest, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(PortAccessReasonTest, TheMessageTellsTheRealReason) {
    const auto& c = GetParam();
    // RevokeAll and real ports play no part here: the state is built by hand, and the reason alone
    // selects the opening sentence while the text is appended unchanged after a blank line.
    const QString message = PortAccessMessage({true, QStringLiteral("details"), c.reason});
    EXPECT_TRUE(message.startsWith(QString::fromLatin1(c.lead))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\r\n\r\ndetails")));
}

// The rows use the port library's own reason constants, so each lead is tied to the code the
// library reports rather than to a number repeated here.
INSTANTIATE_TEST_SUITE_P(
    Reasons, PortAccessReasonTest,
    ::testing::Values(
        ReasonCase{
            "NoPermission", VORLIXIO_FAIL_NO_PERMISSION,
            "The relay board could not be reached: the program has no permission to use the I/O ports."},
        ReasonCase{"NoPortAccessInThisKernel", VORLIXIO_FAIL_NO_PORT_ACCESS,
                   "The relay board cannot be reached: this kernel offers no access to the I/O ports."},
        ReasonCase{"ReadOrWriteFailed", VORLIXIO_FAIL_IO_ERROR,
                   "The relay board could not be reached: a read or write of its port failed."},
        ReasonCase{"PortOutsideTheAllowedRange", VORLIXIO_FAIL_OUT_OF_RANGE,
                   "A port outside the allowed range was refused"}),
    [](const auto& i) { return std::string(i.param.name); });

// --- state texts --------------------------------------------------------------------------

TEST(StateTexts, EightItemsJoinedByBlanks) {
    // Bit 0 is item 1 and comes first, so the text reads in the opposite order to the written
    // byte: 137 = 128 + 8 + 1 shows 1, 4 and 8. A clear bit keeps its place as a dash.
    struct {
        std::uint8_t byte;
        const char* text;
    } cases[] = {{0, "- - - - - - - -"},
                 {255, "1 2 3 4 5 6 7 8"},
                 {137, "1 - - 4 - - - 8"},
                 {0x02, "- 2 - - - - - -"}};
    for (const auto& c : cases)
        EXPECT_EQ(StateText(c.byte), QString::fromLatin1(c.text)) << int(c.byte);
    // The text at index 0 comes from the first board's byte; 0x89 is the 137 of the table above.
    const StateTexts t = StatesToText(BoardBytes{0x89});
    EXPECT_EQ(t[0], QStringLiteral("1 - - 4 - - - 8"));
}

} // namespace
} // namespace vx
