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
void BoardPortsInit(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl, std::int16_t config,
                    int board, int relay, std::uint8_t& byte);
void RelayBitSet(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl, std::int16_t config,
                 int board, int relay, std::uint8_t& byte);
void RelayBitClear(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl, std::int16_t config,
                   int board, int relay, std::uint8_t& byte);
void BoardReadOutputs(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl, std::int16_t config,
                      int board, int relay, std::uint8_t& byte);
void BoardReadInputs(RelayData& d, std::int16_t base, std::int16_t input, std::int16_t cntl, std::int16_t config,
                     int board, int relay, std::uint8_t& byte);

void BoardConfigure(RelayData& d, int board);
void BoardsConfigureAll(RelayData& d);
std::int16_t BoardBaseAddressGet(int board);
std::int16_t BoardInputAddressGet(int board);
std::int16_t BoardCntlAddressGet(int board);
std::int16_t BoardPortConfigGet(int board);
void BoardsZeroOutputsOnExit(RelayData& d);

int MsgStateEvalError();

// What the port library says about its hardware access: failed, and its text (which port, why,
// how to grant access).
struct PortAccessState {
    bool failed = false;
    QString text;
};
using PortAccessProbe = PortAccessState (*)();
// The library's own answer (VorlixIO_Failed / VorlixIO_Failure).
PortAccessState PortAccessLibraryState();
// For tests: answer with this probe instead of the library (nullptr goes back to the library).
void setPortAccessProbe(PortAccessProbe probe);
// After port accesses: when the library could not reach a port, tells the user once per run
// (RelayData::PortFailureReported) and carries on.
void PortAccessCheck(RelayData& d);

} // namespace vx
