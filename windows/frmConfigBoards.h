// SPDX-License-Identifier: MIT
// The board half of the configuration editor for small screens: board types and ports, relay
// names, log and reset check boxes, log folder and overlap warning (client 8115 x 6525 twips).
#pragma once

#include "frmConfigEditorBase.h"

namespace vx {

class frmConfigBoards : public frmConfigEditorBase {
    Q_OBJECT
public:
    frmConfigBoards();
};

} // namespace vx
