// SPDX-License-Identifier: MIT
// The one builder of a sample configuration. Every sample has the same shape: where logs and
// schedules go, a colour for each setting and group, and board 1 with its ports and relay
// names. The three kinds differ only in the values below, which their tests check.
#pragma once

#include "app/clsConfiguration.h"
#include "app/modRelayStructures.h"

#include <QString>
#include <array>
#include <cstdint>

namespace vx::test {

constexpr std::uint16_t TestBase = 0x300;
constexpr std::uint16_t TestInput = 0x301;

// Colours of the main window's sample that differ from each other, so a test sees which one a
// control got.
enum TestColor : std::int32_t {
    cRelayON = 0x00FF00,
    cRelayOFF = 0x004000,
    cTimeON = 0x00FFFF,
    cTimeOFF = 0x808000,
    cManualON = 0xFF00FF,
    cManualOFF = 0x400040,
    cInputON = 0xFFFF00,
    cInputOFF = 0x404000,
    cTTimeBkgrnd = 0xE0E0E0,
    cNameBkgrnd = 0x80FFFF,
};

enum class Sample {
    // As stored and read back by the configuration's own tests: logging on into
    // c:\logs\Vorlix_2001_06_28.Log, overlap warnings on, a PCL-725 reset on exit.
    Stored,
    // As the configuration editor shows it: logging off into c:\logs\VorlixLog.Log, overlap
    // warnings off, colours H101..H10A, a PCL-725 with control word H90.
    Editor,
    // As the main window runs it: no folders, the TestColor colours, a PIO-24 with only its
    // output and input ports, relays "Relay 1".. "Relay 8".
    MainWindow,
};

// Writes the sample's values into c; the fields a sample has no value for keep theirs.
inline void FillSampleConfiguration(ConfigRecordType& c, Sample kind) {
    struct Values {
        int logging, runNoBoards, warnOverlap; // 1 or 0; -1 leaves the field
        bool folders;
        const char* logFileName;
        // ColorRelayON .. ColorNameBkgrnd in the record's order; 0 leaves the field.
        std::array<std::int32_t, 10> colours;
        std::int32_t groupBase, groupStep; // group i: base + step * i
        const char* chip;
        std::int16_t cntl, portConfig, logBoard, resetOnExit;
        const char* relayName; // %1: the relay's number
    };
    // clang-format off
    static const Values stored{1, 0, 1, true, "Vorlix_2001_06_28.Log",
        {0x00FF00, 0x008000, 0xFFFF, 0, 0, 0, 0, 0, 0, 0xFFFFFF},
        1000, 1, "PCL-725", 0x303, 137, 1, 1, "Pump %1"};
    static const Values editor{-1, -1, 0, true, "VorlixLog.Log",
        {0x000101, 0x000102, 0x000103, 0x000104, 0x000105, 0x000106, 0x000107, 0x000108, 0x000109, 0x00010A},
        0x020000, 1, "PCL-725", 0x303, 0x90, 1, 0, "Pump %1"};
    static const Values mainWindow{-1, -1, -1, false, "",
        {cRelayON, cRelayOFF, cTimeON, cTimeOFF, cManualON, cManualOFF, cInputON, cInputOFF, cTTimeBkgrnd, cNameBkgrnd},
        0x101010, 0x101010, "PIO-24", 0, 0, 0, 0, "Relay %1"};
    // clang-format on
    const Values& v = kind == Sample::Stored ? stored : kind == Sample::Editor ? editor : mainWindow;

    if (v.logging >= 0) c.LoggingOnOff = v.logging != 0;
    if (v.runNoBoards >= 0) c.RunNoBoards = v.runNoBoards != 0;
    if (v.warnOverlap >= 0) c.WarnOverLapTime = v.warnOverlap != 0;
    if (v.folders) {
        c.LogFilePath = QStringLiteral("c:\\logs\\");
        c.LogFileName = QString::fromLatin1(v.logFileName);
        c.DataFilePath = QStringLiteral("c:\\runs\\");
        c.DataFileName = QStringLiteral("Farm.run");
    }
    // The record's own colours are the stored settings that are 32-bit numbers, in their order.
    std::size_t next = 0;
    for (const StoredSetting& s : StoredSettings()) {
        if (s.scope != StoredSetting::Scope::Record) continue;
        const StoredSetting::Field field = s.field(c, 0, 0);
        if (const auto* colour = std::get_if<std::int32_t*>(&field); colour && next < v.colours.size()) {
            if (v.colours[next] != 0) **colour = v.colours[next];
            ++next;
        }
    }
    for (std::size_t i = 0; i < c.ColorRelayGroup.size(); ++i)
        c.ColorRelayGroup[i] = v.groupBase + v.groupStep * static_cast<std::int32_t>(i);
    BoardRecord& b = c.Boards[0];
    b.ChipSetType = QString::fromLatin1(v.chip);
    b.BaseAddress = static_cast<std::int16_t>(TestBase);
    b.InputAddress = static_cast<std::int16_t>(TestInput);
    b.CntlAddress = v.cntl;
    b.PortConfigValue = v.portConfig;
    b.LogBoard = v.logBoard;
    b.ResetOnExit = v.resetOnExit;
    for (std::size_t r = 0; r < b.RelayName.size(); ++r)
        b.RelayName[r] = QString::fromLatin1(v.relayName).arg(r + 1);
}

// A fresh record with the sample's values.
inline ConfigRecordType SampleConfiguration(Sample kind) {
    ConfigRecordType c;
    FillSampleConfiguration(c, kind);
    return c;
}

} // namespace vx::test
