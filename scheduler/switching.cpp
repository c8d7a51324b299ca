// SPDX-License-Identifier: MIT
#include "scheduler/switching.h"

#include "platform/journal.h"
#include "platform/msgbox.h"
#include "platform/runmemory.h"
#include "portio/vorlixio.h"

#include <QStringList>

#include <chrono>
#include <thread>

namespace vx {

namespace {

bool EmulationOn() {
    return ConfigRecord.RunNoBoards;
}

// The library's window, as its header gives it (VorlixIO_PortInWindow), tested here: every port
// access of every tick asks.
inline bool PortAllowed(std::int16_t port) {
    const auto p = static_cast<std::uint16_t>(port);
    return port == 0 || (p >= VORLIXIO_FIRST_PORT && p <= VORLIXIO_LAST_PORT);
}

inline bool PortsAllowed(std::int16_t base, std::int16_t input, std::int16_t cntl) {
    return PortAllowed(base) && PortAllowed(input) && PortAllowed(cntl);
}

const BoardRecord* BoardAt(int board) {
    if (board < 0 || board >= BoardRecordCount) return nullptr;
    return &ConfigRecord.Boards[static_cast<std::size_t>(board)];
}

// A port of the board whose stored text the load could not read as a number.
bool PortTextNotRead(int board) {
    const BoardRecord* rec = BoardAt(board);
    if (!rec) return false;
    for (const QString& t : rec->PortTextsNotRead)
        if (!t.isEmpty()) return true;
    return false;
}

// The grants last handed to the port library: the output, input and control port of each
// board, or nothing for a board that is not driven. The library is told again whenever the
// record holds other values (the configuration windows change it in place), or the library
// revoked the grants since (its count of revocations moved on): a grant once given stays until
// a revocation, so the count tells without asking the library for every port of every tick.
struct GrantedPorts {
    std::array<std::array<std::int16_t, 3>, HighestBoardIndex + 1> ports{};
    std::array<bool, HighestBoardIndex + 1> unread{}; // a port text the load could not read
    bool valid = false;
    bool operator==(const GrantedPorts&) const = default;

    // Whether the board is driven follows from its ports and texts alone.
    bool driven(int b) const {
        const auto& p = ports[static_cast<std::size_t>(b)];
        return PortsAllowed(p[0], p[1], p[2]) && !unread[static_cast<std::size_t>(b)];
    }
};
GrantedPorts grantedPorts;
unsigned grantedAtRevocation = 0;

GrantedPorts WantedGrants() {
    GrantedPorts g;
    g.valid = true;
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        const BoardRecord& r = ConfigRecord.Boards[static_cast<std::size_t>(b)];
        g.ports[static_cast<std::size_t>(b)] = {r.BaseAddress, r.InputAddress, r.CntlAddress};
        g.unread[static_cast<std::size_t>(b)] = PortTextNotRead(b);
    }
    return g;
}

// The record holds the ports and texts the grants were given for.
bool GrantsFollowRecord() {
    if (!grantedPorts.valid) return false;
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        const BoardRecord& r = ConfigRecord.Boards[static_cast<std::size_t>(b)];
        const auto& p = grantedPorts.ports[static_cast<std::size_t>(b)];
        if (p[0] != r.BaseAddress || p[1] != r.InputAddress || p[2] != r.CntlAddress ||
            grantedPorts.unread[static_cast<std::size_t>(b)] != PortTextNotRead(b))
            return false;
    }
    return true;
}

void EnsureGrants() {
    if (grantedAtRevocation != VorlixIO_GrantRevocations() || !GrantsFollowRecord()) BoardsGrantPorts();
}

std::uint8_t PortRead(std::int16_t port) {
    EnsureGrants();
    return static_cast<std::uint8_t>(In8255(port) & 0xFF);
}
void PortWrite(std::int16_t port, std::uint8_t value) {
    EnsureGrants();
    Out8255(port, value);
}

// A board is driven outside emulation mode when all of its ports are allowed and were read;
// otherwise it runs in emulation like every board in emulation mode.
bool Driven(int board, std::int16_t base, std::int16_t input, std::int16_t cntl) {
    return !EmulationOn() && PortsAllowed(base, input, cntl) && !PortTextNotRead(board);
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

void RelayBitChange(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl, int board,
                    int relay, bool on, std::uint8_t& byte) {
    if (base == 0) return;
    const std::uint8_t mask = GetANDOR(relay);
    const auto apply = [&](std::uint8_t v) {
        return static_cast<std::uint8_t>(on ? (v | mask) : (v & static_cast<std::uint8_t>(~mask)));
    };
    if (!Driven(board, base, input, cntl)) {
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

// A new start holds no port, has told no failure and asks the port library itself.
const run::Piece memory("port access", [] {
    portProbe = nullptr;
    VorlixIO_RevokeAll();
    VorlixIO_ResetFailure();
    grantedPorts = GrantedPorts{};
});

} // namespace

void RelayView::ShowNotice(Notice /*kind*/, const QString& text) {
    MsgBox(text, vbOKOnly + vbExclamation, QString(), Owner());
}

bool BoardPortAllowed(std::int16_t port) {
    return PortAllowed(port);
}

bool BoardPortsAllowed(std::int16_t base, std::int16_t input, std::int16_t cntl) {
    return PortsAllowed(base, input, cntl);
}

void BoardsGrantPorts() {
    const GrantedPorts g = WantedGrants();
    VorlixIO_RevokeAll();
    grantedAtRevocation = VorlixIO_GrantRevocations();
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        const auto& p = g.ports[static_cast<std::size_t>(b)];
        if (g.driven(b)) VorlixIO_GrantBoard(p[0], p[1], p[2]);
    }
    grantedPorts = g;
}

namespace {

// A port value as the configuration shows it (hexadecimal) and as the hive stores it (decimal).
QString HexAndDec(std::int16_t v) {
    return QStringLiteral("H") + QString::number(static_cast<std::uint16_t>(v), 16).toUpper() +
           QStringLiteral(" (Dec ") + QString::number(v) + QLatin1Char(')');
}

} // namespace

void BoardRangeCheck(RelayData& d, int board, std::int16_t base, std::int16_t input, std::int16_t cntl) {
    const struct {
        const char* label;
        std::int16_t value;
    } ports[] = {{"On/Off Address", base}, {"Inputs Address", input}, {"Control Address", cntl}};
    const BoardRecord* rec = BoardAt(board);
    QStringList outside, unread;
    for (std::size_t k = 0; k < std::size(ports); ++k) {
        const QString label = QString::fromLatin1(ports[k].label);
        // A text the load could not read stands for the port, whatever value the field kept.
        if (rec && !rec->PortTextsNotRead[k].isEmpty())
            unread << label + QStringLiteral(" \"") + rec->PortTextsNotRead[k] + QLatin1Char('"');
        else if (!BoardPortAllowed(ports[k].value))
            outside << label + QLatin1Char(' ') + HexAndDec(ports[k].value);
    }
    if (outside.isEmpty() && unread.isEmpty()) return;
    const QString range = QStringLiteral("the range H%1-H%2 (Dec %3-%4) allowed for board ports")
                              .arg(QString::number(VORLIXIO_FIRST_PORT, 16).toUpper(),
                                   QString::number(VORLIXIO_LAST_PORT, 16).toUpper())
                              .arg(VORLIXIO_FIRST_PORT)
                              .arg(VORLIXIO_LAST_PORT);
    QStringList why;
    if (!outside.isEmpty())
        why << outside.join(QStringLiteral(", ")) +
                   (outside.size() > 1 ? QStringLiteral(" lie") : QStringLiteral(" lies")) +
                   QStringLiteral(" outside ") + range;
    if (!unread.isEmpty())
        why << unread.join(QStringLiteral(", ")) +
                   (unread.size() > 1 ? QStringLiteral(" are not port numbers")
                                      : QStringLiteral(" is not a port number")) +
                   QStringLiteral(" (the registry holds a decimal number for each port)");
    const QString text = QStringLiteral("Board ") + QString::number(board + 1) +
                         QStringLiteral(" is not driven: ") + why.join(QStringLiteral("; ")) +
                         QStringLiteral(". No port of this board is touched; its relays run in emulation "
                                        "until File, Configuration gives it addresses in ") +
                         (outside.isEmpty() ? range : QStringLiteral("that range")) + QLatin1Char('.');
    if (text == d.BoardRangeReported) return;
    d.BoardRangeReported = text;
    Journal(text);
    d.View().ShowNotice(RelayView::Notice::BoardRange, text);
}

PortAccessState PortAccessLibraryState() {
    PortAccessState s;
    s.failed = VorlixIO_Failed() != 0;
    if (s.failed) {
        s.text = QString::fromLocal8Bit(VorlixIO_Failure());
        s.reason = VorlixIO_FailureReason();
    }
    return s;
}

void setPortAccessProbe(PortAccessProbe probe) {
    portProbe = probe;
}

QString PortAccessMessage(const PortAccessState& s) {
    QString lead;
    switch (s.reason) {
    case VORLIXIO_FAIL_NO_PORT_ACCESS:
        lead = QStringLiteral(
            "The relay board cannot be reached: this kernel offers no access to the I/O ports. "
            "Relays are not switched and read back as off; Emulation Mode works without "
            "boards.");
        break;
    case VORLIXIO_FAIL_OUT_OF_RANGE:
        lead = QStringLiteral(
            "A port outside the allowed range was refused: it was neither read nor written, and "
            "reads back as off.");
        break;
    case VORLIXIO_FAIL_IO_ERROR:
        lead = QStringLiteral("The relay board could not be reached: a read or write of its port failed.");
        break;
    default:
        lead = QStringLiteral(
            "The relay board could not be reached: the program has no permission to use the I/O "
            "ports. Relays are not switched and read back as off until it may.");
        break;
    }
    return lead + vbCrLf + vbCrLf + s.text;
}

void PortAccessCheck(RelayData& d, PortCheck when) {
    // In emulation mode no board's port is used, so there is nothing to tell.
    if (d.PortFailureReported || (EmulationOn() && when != PortCheck::EvenInEmulation)) return;
    if (!portProbe && !VorlixIO_Failed()) return;
    const PortAccessState s = portProbe ? portProbe() : PortAccessLibraryState();
    if (!s.failed) return;
    // Set before the message: a tick that runs while it is open must not tell it a second time.
    d.PortFailureReported = true;
    Journal(s.text);
    d.View().ShowNotice(when == PortCheck::EvenInEmulation ? RelayView::Notice::PortListing
                                                           : RelayView::Notice::PortAccess,
                        PortAccessMessage(s));
}

void RelaysApplyWantedState(RelayData& d) {
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        const BoardRecord* rec = BoardAt(b);
        // These boards must not be left with a step delay armed between two relays.
        const bool delayDisarmed = rec && (rec->ChipSetType == QLatin1String("PCL-725") ||
                                           rec->ChipSetType == QLatin1String("ACL-7125"));
        for (int r = 0; r < RelaysPerBoard; ++r) {
            if (delayDisarmed) {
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
// go one by one. The pace is that of a busy wait of 2001 x 2001 empty passes on the Windows
// machines of 2001, a few tens of milliseconds; such a loop is removed by any optimising compiler
// and would race on a machine of today, so a fixed 20 ms pause keeps that pace (eight relays in
// 160 ms) on every machine. Like a busy wait it lets no window event run meanwhile.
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
                    std::int16_t config, int board, int /*relay*/, std::uint8_t& byte) {
    // Told at start and after a configuration change, in emulation mode too: the board would
    // not be driven when emulation is switched off.
    BoardRangeCheck(d, board, base, input, cntl);
    if (!Driven(board, base, input, cntl)) return;
    if (cntl == 0 || config == 0) return;
    // The control word first: it makes the 8255's ports outputs before they are cleared.
    PortWrite(cntl, static_cast<std::uint8_t>(config & 0xFF));
    byte = static_cast<std::uint8_t>(config & 0xFF);
    if (base != 0) PortWrite(base, 0);
    if (input != 0) PortWrite(input, 0);
    PortAccessCheck(d);
}

void RelayBitSet(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl,
                 std::int16_t /*config*/, int board, int relay, std::uint8_t& byte) {
    RelayBitChange(d, base, input, cntl, board, relay, true, byte);
}

void RelayBitClear(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl,
                   std::int16_t /*config*/, int board, int relay, std::uint8_t& byte) {
    RelayBitChange(d, base, input, cntl, board, relay, false, byte);
}

namespace {

// A read of one register of a board: nothing (0) where the board has no such port, the emulated
// byte where the board is not driven, else the port itself.
std::uint8_t BoardRegisterRead(RelayData& d, std::int16_t port, bool outputs, int board, std::int16_t base,
                               std::int16_t input, std::int16_t cntl) {
    if (port == 0) return 0;
    if (!Driven(board, base, input, cntl))
        return outputs ? EmulatedRegisterForOutput(d, base) : EmulatedInputFor(d, input);
    const std::uint8_t byte = PortRead(port);
    PortAccessCheck(d);
    return byte;
}

} // namespace

void BoardReadOutputs(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl,
                      std::int16_t /*config*/, int board, int /*relay*/, std::uint8_t& byte) {
    byte = BoardRegisterRead(d, base, true, board, base, input, cntl);
}

void BoardReadInputs(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl,
                     std::int16_t /*config*/, int board, int /*relay*/, std::uint8_t& byte) {
    byte = BoardRegisterRead(d, input, false, board, base, input, cntl);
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
        if (!rec || rec->ResetOnExit == 0 || rec->BaseAddress == 0 ||
            !Driven(b, rec->BaseAddress, rec->InputAddress, rec->CntlAddress))
            continue;
        PortWrite(rec->BaseAddress, 0);
        wrote = true;
    }
    if (wrote) PortAccessCheck(d);
}

int MsgStateEvalError() {
    return MsgBox(QStringLiteral("Error Did Not Evaluate Old / New State Correctly"), vbOKOnly);
}

} // namespace vx
