// SPDX-License-Identifier: MIT
// The colour half of the configuration editor for small screens: the ten status colours and the
// eight relay-group colours (client 7875 x 2745 twips).
#pragma once

#include "frmConfigEditorBase.h"

namespace vx {

class frmConfigColors : public frmConfigEditorBase {
    Q_OBJECT
public:
    frmConfigColors();
};

} // namespace vx
