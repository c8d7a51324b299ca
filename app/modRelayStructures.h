// SPDX-License-Identifier: MIT
// The one configuration record of the program, shared by every window, and the board record
// inside it. Filled by ConfigurationLoadFromReg, edited in place by the configuration windows.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace vx {

// Dimensions of this build: every board, relay and time-pair loop runs from 0 to these.
constexpr int HighestBoardIndex = 0;
constexpr int HighestRelayIndex = 7;
constexpr int HighestPairIndex = 5;

// The record always has room for four boards and eight group colours.
constexpr int BoardRecordCount = 4;
constexpr int RelaysPerBoard = 8;
constexpr int PairsPerRelay = HighestPairIndex + 1;

// The tag that heads the version text and every run file this build writes.
inline const QString ConfigVersionTag = QStringLiteral("FV.2001.05.01");
// "FV.2001.05.01|.b0.r7.t5": the tag and this build's three dimensions.
QString ConfigVersionText();

struct BoardRecord {
    QString ChipSetType;
    std::int16_t BaseAddress = 0;     // output (relay) register port; 0 = no board
    std::int16_t InputAddress = 0;    // input register port; 0 = none
    std::int16_t CntlAddress = 0;     // 8255 control register port; 0 = none
    std::int16_t PortConfigValue = 0; // 8255 control word; 0 = none
    std::int16_t LogBoard = 0;        // check-box value 1 / 0
    std::int16_t ResetOnExit = 0;     // check-box value 1 / 0
    std::array<QString, RelaysPerBoard> RelayName;
    // Not stored: the texts of the output, input and control port that the last load found in
    // the registry but could not read as 16-bit numbers (the field kept its value), empty for a
    // port that read. A board with such a text is not driven and is told about like a board
    // with a port outside the allowed range; a save of the record clears them.
    std::array<QString, 3> PortTextsNotRead;

    bool operator==(const BoardRecord&) const = default;
};

// A board's port or control-word text, as the configuration editor reads it into the record:
// hexadecimal digits (no prefix, either case) into a signed 16-bit value, "8000" to "FFFF" are
// negative. Blanks around the digits and leading zeros are allowed; signs, blanks inside, other
// characters and more than four significant digits are not.
std::optional<std::int16_t> ParseHexPort(const QString& text);
// A 16-bit value as upper-case hexadecimal without leading zeros; a negative value as its
// four-digit two's complement.
QString HexPortText(std::int16_t v);

// Colours are RGB with red in the low byte.
struct ConfigRecordType {
    std::int16_t StepDelayMode = 0; // 2000 makes switching pause after each switch
    bool TimeWindowOn = false;
    QString ConfigVersion;
    QString LogFilePath;
    QString LogFileName;
    QString DataFilePath;
    QString DataFileName;
    bool LoggingOnOff = false;
    bool RunNoBoards = false; // emulation mode
    bool WarnOverLapTime = false;
    std::int32_t ColorRelayON = 0;
    std::int32_t ColorRelayOFF = 0;
    std::int32_t ColorTimeON = 0;
    std::int32_t ColorTimeOFF = 0;
    std::int32_t ColorManualON = 0;
    std::int32_t ColorManualOFF = 0;
    std::int32_t ColorInputON = 0;
    std::int32_t ColorInputOFF = 0;
    std::int32_t ColorTTimeBkgrnd = 0;
    std::int32_t ColorNameBkgrnd = 0;
    std::array<std::int32_t, 8> ColorRelayGroup{};
    std::array<BoardRecord, BoardRecordCount> Boards;

    // Every field, StepDelayMode and TimeWindowOn too: they are not stored, so a record loaded
    // from the registry equals the saved one only where it held the same two values before.
    bool operator==(const ConfigRecordType&) const = default;
};

extern ConfigRecordType ConfigRecord;

} // namespace vx
