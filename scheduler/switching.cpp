#include "scheduler/switching.h"

#include "platform/msgbox.h"
#include "portio/vorlixio.h"

#include <chrono>
#include <thread>

namespace vx {

namespace {

bool EmulationOn() {
    return ConfigRecord.RunNoBoards;
}

const BoardRecord* BoardAt(int board) {
    if (board < 0 || board >= BoardRecordCount) return nullptr;
    return &ConfigRecord.Boards[static_cast<std::size_t>(board)];
}

std::uint8_t PortRead(std::int16_t port) {
    return static_cast<std::uint8_t>(In8255(port) & 0xFF);
}
void PortWrite(std::int16_t port, std::uint8_t value) {
    Out8255(port, value);
}

// The emulated output register that stands for an output port: the first board (in index order)
// with that BaseAddress. A port that is no board's, or only the port of a board this build does
// not run (no emulated byte of its own), shares the spare register.
std::uint8_t& EmulatedRegisterForOutput(RelayData& d, std::int16_t base) {
    for (int b = 0; b < BoardRecordCount; ++b) {
        if (ConfigRecord.Boards[static_cast<std::size_t>(b)].BaseAddress != base) continue;
        if (b <= HighestBoardIndex) return d.EmulatedOutputs[static_cast<std::size_t>(b)];
        return d.EmulatedSpareOutput;
    }
    return d.EmulatedSpareOutput;
}

// In emulation the outputs read back as the inputs of the board that owns the input port.
std::uint8_t EmulatedInputFor(const RelayData& d, std::int16_t input) {
    for (int b = 0; b < BoardRecordCount; ++b) {
        if (ConfigRecord.Boards[static_cast<std::size_t>(b)].InputAddress != input) continue;
        if (b <= HighestBoardIndex) return d.EmulatedOutputs[static_cast<std::size_t>(b)];
        return d.EmulatedSpareOutput;
    }
    return 0;
}

void RelayBitChange(RelayData& d, std::int16_t base, int relay, bool on, std::uint8_t& byte) {
    if (base == 0) return;
    const std::uint8_t mask = GetANDOR(relay);
    const auto apply = [&](std::uint8_t v) {
        return static_cast<std::uint8_t>(on ? (v | mask) : (v & static_cast<std::uint8_t>(~mask)));
    };
    if (EmulationOn()) {
        std::uint8_t& reg = EmulatedRegisterForOutput(d, base);
        reg = apply(reg);
        byte = reg;
        return;
    }
    // Read first and write the whole byte back: the other relays keep their state, even bits
    // another program set.
    byte = apply(PortRead(base));
    PortWrite(base, byte);
    PortAccessCheck(d);
}

void SwitchSlot(RelayData& d, int board, int relay, bool on) {
    if (on)
        RelayOn(d, board, relay);
    else
        RelayOff(d, board, relay);
}

PortAccessProbe portProbe = nullptr;

} // namespace

PortAccessState PortAccessLibraryState() {
    PortAccessState s;
    s.failed = VorlixIO_Failed() != 0;
    if (s.failed) s.text = QString::fromLocal8Bit(VorlixIO_Failure());
    return s;
}

void setPortAccessProbe(PortAccessProbe probe) {
    portProbe = probe;
}

void PortAccessCheck(RelayData& d) {
    if (d.PortFailureReported) return;
    const PortAccessState s = portProbe ? portProbe() : PortAccessLibraryState();
    if (!s.failed) return;
    // Set before the box: a tick nested in the modal box must not tell it a second time.
    d.PortFailureReported = true;
    MsgBox(QStringLiteral("The relay board could not be reached: relays are not switched and read back as "
                          "off until the program may use the I/O ports.") +
               vbCrLf + vbCrLf + s.text,
           vbOKOnly + vbExclamation, QString(), d.View().Owner());
}

void RelaysApplyWantedState(RelayData& d) {
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        for (int r = 0; r < RelaysPerBoard; ++r) {
            const BoardRecord* rec = BoardAt(b);
            // These boards must not be left with a step delay armed between two relays.
            if (rec && (rec->ChipSetType == QLatin1String("PCL-725") ||
                        rec->ChipSetType == QLatin1String("ACL-7125"))) {
                ConfigRecord.StepDelayMode = 1000;
                StepDelay();
                ConfigRecord.StepDelayMode = 0;
            }
            const ScheduleRecord& s = d.ScheduleRecords[static_cast<std::size_t>(b * RelaysPerBoard + r)];
            if (s.HardStop) {
                RelayOff(d, b, r);
                continue;
            }
            const int R = s.ReadBackState;
            const int W = s.WantedState;
            const bool known = (R == 0 || R == 1 || R == StateUnknown) && (W == 0 || W == 1);
            // Switch only when the read-back differs from the state the relay should have: W, or
            // its opposite under Invert. An unknown read-back (9) always switches.
            const bool target = s.Invert ? (W == 0) : (W == 1);
            if (!known) {
                if (!s.Invert) MsgStateEvalError();
                continue;
            }
            if (R != StateUnknown && (R == 1) == target) continue;
            SwitchSlot(d, b, r, target);
        }
    }
}

void RelayOn(RelayData& d, int board, int relay) {
    std::uint8_t byte = 0;
    RelayBitSet(d, BoardBaseAddressGet(board), BoardInputAddressGet(board), BoardCntlAddressGet(board),
                BoardPortConfigGet(board), board, relay, byte);
}

void RelayOff(RelayData& d, int board, int relay) {
    std::uint8_t byte = 0;
    RelayBitClear(d, BoardBaseAddressGet(board), BoardInputAddressGet(board), BoardCntlAddressGet(board),
                  BoardPortConfigGet(board), board, relay, byte);
}

void RelaysAllOn(RelayData& d) {
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        for (int r = 0; r < RelaysPerBoard; ++r) {
            RelayOn(d, b, r);
            d.ScheduleRecords[static_cast<std::size_t>(b * RelaysPerBoard + r)].NextToggleTick = 0;
            StepDelay();
        }
    }
}

void RelaysAllOffOnReset(RelayData& d) {
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        const BoardRecord* rec = BoardAt(b);
        if (!rec || (rec->ResetOnExit == 0 && !EmulationOn())) continue;
        for (int r = 0; r < RelaysPerBoard; ++r) {
            RelayOff(d, b, r);
            d.ScheduleRecords[static_cast<std::size_t>(b * RelaysPerBoard + r)].NextToggleTick = 0;
            StepDelay();
        }
    }
}

// The stepped commands pause after each switch so that the relays can be seen (and heard) to
// go one by one. The old busy loop of 2001 x 2001 empty passes took a few tens of milliseconds
// on the machines of its day and is removed by any optimising compiler; a fixed 20 ms pause
// keeps that pace (eight relays in 160 ms) on every machine. Like the loop it lets no window
// event run meanwhile.
constexpr std::chrono::milliseconds StepDelayLength{20};

void StepDelay() {
    if (ConfigRecord.StepDelayMode != 2000) return;
    std::this_thread::sleep_for(StepDelayLength);
}

std::uint8_t GetANDOR(int relay) {
    if (relay >= 0 && relay <= 7) return static_cast<std::uint8_t>(1u << relay);
    MsgBox(QStringLiteral("GetANDOR Error, Relay#:") + QString::number(relay), vbOKOnly);
    return 0;
}

void BoardPortsInit(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl,
                    std::int16_t config, int /*board*/, int /*relay*/, std::uint8_t& byte) {
    if (EmulationOn()) return;
    if (cntl == 0 || config == 0) return;
    // The control word first: it makes the 8255's ports outputs before they are cleared.
    PortWrite(cntl, static_cast<std::uint8_t>(config & 0xFF));
    byte = static_cast<std::uint8_t>(config & 0xFF);
    if (base != 0) PortWrite(base, 0);
    if (input != 0) PortWrite(input, 0);
    PortAccessCheck(d);
}

void RelayBitSet(RelayData& d, std::int16_t base, std::int16_t /*input*/, std::int16_t /*cntl*/,
                 std::int16_t /*config*/, int /*board*/, int relay, std::uint8_t& byte) {
    RelayBitChange(d, base, relay, true, byte);
}

void RelayBitClear(RelayData& d, std::int16_t base, std::int16_t /*input*/, std::int16_t /*cntl*/,
                   std::int16_t /*config*/, int /*board*/, int relay, std::uint8_t& byte) {
    RelayBitChange(d, base, relay, false, byte);
}

void BoardReadOutputs(RelayData& d, std::int16_t base, std::int16_t /*input*/, std::int16_t /*cntl*/,
                      std::int16_t /*config*/, int /*board*/, int /*relay*/, std::uint8_t& byte) {
    if (base == 0) {
        byte = 0;
    } else if (EmulationOn()) {
        byte = EmulatedRegisterForOutput(d, base);
    } else {
        byte = PortRead(base);
        PortAccessCheck(d);
    }
}

void BoardReadInputs(RelayData& d, std::int16_t /*base*/, std::int16_t input, std::int16_t /*cntl*/,
                     std::int16_t /*config*/, int /*board*/, int /*relay*/, std::uint8_t& byte) {
    if (input == 0) {
        byte = 0;
    } else if (EmulationOn()) {
        byte = EmulatedInputFor(d, input);
    } else {
        byte = PortRead(input);
        PortAccessCheck(d);
    }
}

void BoardConfigure(RelayData& d, int board) {
    std::uint8_t byte = 0;
    BoardPortsInit(d, BoardBaseAddressGet(board), BoardInputAddressGet(board), BoardCntlAddressGet(board),
                   BoardPortConfigGet(board), board, 0, byte);
}

void BoardsConfigureAll(RelayData& d) {
    for (int b = 0; b <= HighestBoardIndex; ++b)
        BoardConfigure(d, b);
}

std::int16_t BoardBaseAddressGet(int board) {
    const BoardRecord* rec = BoardAt(board);
    return rec ? rec->BaseAddress : 0;
}

std::int16_t BoardInputAddressGet(int board) {
    const BoardRecord* rec = BoardAt(board);
    return rec ? rec->InputAddress : 0;
}

std::int16_t BoardCntlAddressGet(int board) {
    const BoardRecord* rec = BoardAt(board);
    return rec ? rec->CntlAddress : 0;
}

std::int16_t BoardPortConfigGet(int board) {
    const BoardRecord* rec = BoardAt(board);
    return rec ? rec->PortConfigValue : 0;
}

void BoardsZeroOutputsOnExit(RelayData& d) {
    bool wrote = false;
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        const BoardRecord* rec = BoardAt(b);
        if (!rec || rec->ResetOnExit == 0 || EmulationOn() || rec->BaseAddress == 0) continue;
        PortWrite(rec->BaseAddress, 0);
        wrote = true;
    }
    if (wrote) PortAccessCheck(d);
}

int MsgStateEvalError() {
    return MsgBox(QStringLiteral("Error Did Not Evaluate Old / New State Correctly"), vbOKOnly);
}

} // namespace vx
