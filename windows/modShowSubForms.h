// SPDX-License-Identifier: MIT
// One show procedure per secondary window: each creates a new instance of its window, shows it
// modally without an owner and releases it when it has closed.
#pragma once

namespace vx {

void ShowFrmConfiguration();
void ShowFrmConfigBoards();
void ShowFrmConfigColors();
void ShowFrmHelpGeneral();
void ShowFrmHelpConfiguration();
void ShowFrmLogFilePath();
void ShowFrmLogFileDelete();
void ShowFrmLogFileViewer();
void ShowFrmSplash();
void ShowFrmAbout();

} // namespace vx
