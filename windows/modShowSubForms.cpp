// SPDX-License-Identifier: MIT
#include "modShowSubForms.h"
#include "showmodal.h"

#include "frmAbout.h"
#include "frmHelpGeneral.h"
#include "frmLogFilePath.h"
#include "frmSplash.h"

namespace vx {

// Each procedure passes one window type to ShowModalFresh, which does the shared work.
void ShowFrmHelpGeneral() {
    ShowModalFresh<frmHelpGeneral>();
}

void ShowFrmHelpConfiguration() {
    ShowModalFresh<frmHelpConfiguration>();
}

void ShowFrmLogFilePath() {
    ShowModalFresh<frmLogFilePath>();
}

// Main shows its own splash modeless instead, so the start goes on behind it.
void ShowFrmSplash() {
    ShowModalFresh<frmSplash>();
}

void ShowFrmAbout() {
    ShowModalFresh<frmAbout>();
}

} // namespace vx
