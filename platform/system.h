// SPDX-License-Identifier: MIT
// Small system services: the program file, the temporary folder, the screen in twips, pending
// input and letting events run.
#pragma once

#include <QString>

namespace vx::sys {

// The program's folder as the program uses it (stored as its install path, the first folder for
// schedules and icons, the drive the log windows start on), in Windows form, without a trailing
// "\" (except for a drive's root, "c:\"): the folder that holds the program file when the user
// may write to it; otherwise ProgramFolderStandIn, made on first use, so that what the program
// keeps in its folder lands in the prefix instead of failing in a system folder.
QString AppPath();
inline const QString ProgramFolderStandIn = QStringLiteral("c:\\Program Files\\Vorlix");
// The folder that really holds the program file, in the same form (what starts the program).
QString ProgramFileFolder();
// The program file's name without its extension.
QString AppEXEName();
// The program file's full path in Windows form.
QString ModuleFileName();
// For tests: pretend the program file is this Windows-form path (empty: the real one).
void setModuleFileNameOverride(const QString& windowsPath);
// For tests: pretend the program file is at this absolute host path, mapped into Windows form as
// the real one is (empty: the real one).
void setModuleHostPathOverride(const QString& hostPath);

// The system's temporary folder in Windows form, with a trailing "\"; empty when there is none.
QString TempPath();

// The screen in twips (1440 to the inch). Tests may set the size.
int ScreenWidthTwips();
int ScreenHeightTwips();
void setScreenSizeTwipsOverride(int width, int height); // 0, 0: the real screen
// Twips per pixel of the primary screen (15 at 96 dpi).
double TwipsPerPixelX();
double TwipsPerPixelY();

// Keyboard or mouse input is waiting.
bool HasPendingInput();
// For tests: 1 or 0 fixes the answer of HasPendingInput, -1 goes back to the real one.
void setPendingInputOverride(int value);
// Lets pending window events run once.
void DoEvents();

} // namespace vx::sys
