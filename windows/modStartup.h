// SPDX-License-Identifier: MIT
// The start of the program: the platform and second-copy checks, the splash window, the
// configuration check (asking for a configuration until one for this build is stored) and the
// main window; and the small procedures the windows share for errors and for ending.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace vx {

// Starts the program. The program then lives as long as a window is loaded.
void Main();
// Main, then the event loop until no window is loaded; the exit code of the program.
int RunProgram();

// True when a configuration for this build is stored and loaded into ConfigRecord, false when
// the user cancelled; nothing when the question got an answer other than OK or Cancel.
std::optional<bool> StartupConfigCheck();
// Switches logging and emulation mode on and stores both.
void ConfigSetFirstRunFlags();
// Unloads every loaded window, in load order.
void UnloadAllForms();

// The general error box: description, number and source of the error on three lines.
void ShowErrorDetails(const std::exception_ptr& error);
// The error being handled (call it in a catch block).
void ShowErrorDetails();

void ShowWrongWindowsVersion();
void WarnPreviousInstance();

// The configuration windows the check opens, each modally.
enum class ConfigWindow { Configuration, ConfigBoards, ConfigColors };
// Stands in for the configuration windows (an empty function: the real ones), so the check can be
// driven without them.
void setConfigWindowOpener(std::function<void(ConfigWindow)> opener);
// Shows one configuration window modally (or what stands in for it).
void OpenConfigWindow(ConfigWindow w);

// The screen height below which the configuration comes in two windows.
constexpr int ConfigOneWindowMinHeight = 9000;

} // namespace vx
