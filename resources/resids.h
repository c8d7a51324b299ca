// SPDX-License-Identifier: MIT
// The ids of the string table, the icons and the documents, by name. The program's code loads
// an entry through these names only; the tables themselves (stringtable.cpp, icons.cpp, the
// documents in CMakeLists.txt) hold the numbers.
#pragma once

namespace vx::resid {

// ---- string table: the main window's tool tips ------------------------------------------------
constexpr int TipManual = 205;
constexpr int TipInvert = 210;
constexpr int TipDisplayName = 225;
constexpr int TipDaysOfWeek = 230;
constexpr int TipEndTime = 235;
constexpr int TipStartTime = 240;
constexpr int TipDayHrEvenOdd = 245;
constexpr int TipTotalTime = 250;
constexpr int TipHardStop = 255;
constexpr int TipIDIcon = 260;
constexpr int TipCounter = 265;

// ---- string table: the configuration editor's tool tips ---------------------------------------
constexpr int TipBoard = 300;
constexpr int TipChipSetType = 302;
constexpr int TipBaseAddress = 303;
constexpr int TipInputAddress = 304;
constexpr int TipCntlAddress = 306;
constexpr int TipPortConfig = 308;
constexpr int TipRelayName = 311;
constexpr int TipLogBoard = 312;
constexpr int TipResetOnExit = 314;
constexpr int TipLogFilePath = 316;
constexpr int TipWarnOverlapTime = 318;
// Entries that hold, as text, the id of the first tip of the group and status colour buttons.
constexpr int GroupColorTipsFirst = 338;
constexpr int StatusColorTipsFirst = 350;

// ---- string table: defaults ---------------------------------------------------------------------
// The first of the eight group colours and of the ten status colours, in button order.
constexpr int DefaultGroupColorFirst = 360;
constexpr int DefaultStatusColorFirst = 368;
// The STOP colour of the total-time label.
constexpr int StopColor = 378;
// Comma lists with one element per board: the board types, then the four port words (output,
// input, control port, 8255 control word) at DefaultPortsFirst + 0 to 3.
constexpr int DefaultChipSetTypes = 500;
constexpr int DefaultPortsFirst = 501;
// Entries that hold, as text, the first and last id of the board type list and of the port
// suggestion rows.
constexpr int ChipSetTypesFirst = 547;
constexpr int ChipSetTypesLast = 548;
constexpr int PortRowsFirst = 597;
constexpr int PortRowsLast = 598;

// ---- string table: captions ---------------------------------------------------------------------
constexpr int RestartCaption = 1400;

// ---- icons and pictures -------------------------------------------------------------------------
constexpr int IconProgram = 101;
constexpr int IconHardStop = 110;
// The eight default relay icons: IconRelayFirst + relay.
constexpr int IconRelayFirst = 121;
constexpr int IconAbout = 200;
constexpr int IconConfiguration = 205;
constexpr int IconHelpConfiguration = 210;
constexpr int IconHelpGeneral = 215;
constexpr int IconLogFileDelete = 225;
constexpr int IconLogFilePath = 230;
constexpr int IconLogFileViewer = 235;
constexpr int IconTime = 255;

// ---- documents (found by id and type name) ------------------------------------------------------
constexpr int DocAboutDescription = 101;
constexpr int DocAboutWarning = 102;
constexpr int DocHelp = 103;

} // namespace vx::resid
