// SPDX-License-Identifier: MIT
// The show procedures of the three configuration windows: a new instance each time, shown
// modally without an owner and released when it has closed.
#include "frmConfigBoards.h"
#include "frmConfigColors.h"
#include "frmConfiguration.h"
#include "modShowSubForms.h"
#include "showmodal.h"

namespace vx {

void ShowFrmConfiguration() {
    ShowModalFresh<frmConfiguration>();
}
void ShowFrmConfigBoards() {
    ShowModalFresh<frmConfigBoards>();
}
void ShowFrmConfigColors() {
    ShowModalFresh<frmConfigColors>();
}

} // namespace vx
