// SPDX-License-Identifier: MIT
// The show procedures of the two log windows.
#include "frmLogFileDelete.h"
#include "frmLogFileViewer.h"
#include "modShowSubForms.h"
#include "showmodal.h"

namespace vx {

void ShowFrmLogFileDelete() {
    ShowModalFresh<frmLogFileDelete>();
}

void ShowFrmLogFileViewer() {
    ShowModalFresh<frmLogFileViewer>();
}

} // namespace vx
