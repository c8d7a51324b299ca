// SPDX-License-Identifier: MIT
// Relay switching and board port I/O: the switching rule of the tick, single and all-relay
// switches, board initialisation, register reads, the step delay and emulation mode. Every
// port access goes through In8255 / Out8255 of the port library.
#pragma once

#include "scheduler/relaydata.h"

#include <QString>

#include <array>
#include <cstdint>

namespace vx {

using BoardBytes = std::array<std::uint8_t, HighestBoardIndex + 1>;

void RelaysApplyWantedState(RelayData& d);
void RelayOn(RelayData& d, int board, int relay);
void RelayOff(RelayData& d, int board, int relay);
void RelaysAllOn(RelayData& d);
void RelaysAllOffOnReset(RelayData& d);
void StepDelay();
std::uint8_t GetANDOR(int relay);

// The five port operations share one parameter list and hand a byte back through the last one.
void BoardPortsInit(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl,
                    std::int16_t config, int board, int relay, std::uint8_t& byte);
void RelayBitSet(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl, std::int16_t config,
                 int board, int relay, std::uint8_t& byte);
void RelayBitClear(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl,
                   std::int16_t config, int board, int relay, std::uint8_t& byte);
void BoardReadOutputs(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl,
                      std::int16_t config, int board, int relay, std::uint8_t& byte);
void BoardReadInputs(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl,
                     std::int16_t config, int board, int relay, std::uint8_t& byte);

void BoardConfigure(RelayData& d, int board);
void BoardsConfigureAll(RelayData& d);
std::int16_t BoardBaseAddressGet(int board);
std::int16_t BoardInputAddressGet(int board);
std::int16_t BoardCntlAddressGet(int board);
std::int16_t BoardPortConfigGet(int board);
void BoardsZeroOutputsOnExit(RelayData& d);

int MsgStateEvalError();

// Board ports the program drives: a port value 0 means "none"; any other must lie in the port
// library's window (H200-H403). A board with a port outside it is not driven: its relays run in
// emulation, and no port of it is touched.
bool BoardPortAllowed(std::int16_t port);
bool BoardPortsAllowed(std::int16_t base, std::int16_t input, std::int16_t cntl);
// Grants the port library the ports of the boards this build drives (boards with all ports in
// the window), as the configuration record holds them now.
void BoardsGrantPorts();
// Tells the user once, through the view, when a board's ports lie outside the allowed range,
// naming each value and the range; the journal gets the same line.
void BoardRangeCheck(RelayData& d, int board, std::int16_t base, std::int16_t input, std::int16_t cntl);

// What the port library says about its hardware access: failed, why (VORLIXIO_FAIL_*), and its
// text (which port, why, what to do).
struct PortAccessState {
    bool failed = false;
    QString text;
    int reason = 0;
};
using PortAccessProbe = PortAccessState (*)();
// The library's own answer (VorlixIO_Failed / VorlixIO_Failure).
PortAccessState PortAccessLibraryState();
// For tests: answer with this probe instead of the library (nullptr goes back to the library).
void setPortAccessProbe(PortAccessProbe probe);
// The message that tells the user why the boards cannot be reached.
QString PortAccessMessage(const PortAccessState& s);
// After port accesses outside emulation mode: when the library could not reach a port, tells
// the user once per run (RelayData::PortFailureReported) through the view, which shows it only
// while the relays keep running, and writes the reason to the journal.
// EvenInEmulation: after reads that reach the hardware in emulation mode too.
enum class PortCheck { OutsideEmulation, EvenInEmulation };
void PortAccessCheck(RelayData& d, PortCheck when = PortCheck::OutsideEmulation);

} // namespace vx
